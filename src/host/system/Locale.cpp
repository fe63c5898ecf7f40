#include "host/system/Locale.h"

#include <langinfo.h>
#include <locale.h>

namespace varko::host {

CharacterSet localeCharacterSet() {
  // A locale of its own, so that the process's stays as it is; one that is not installed
  // names no set.
  const locale_t locale = newlocale(LC_CTYPE_MASK, "", locale_t{});
  if (locale == locale_t{}) return characterSetNamed({});
  const CharacterSet set = characterSetNamed(nl_langinfo_l(CODESET, locale));
  freelocale(locale);
  return set;
}

}  // namespace varko::host
