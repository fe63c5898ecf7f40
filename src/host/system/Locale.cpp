#include "host/system/Locale.h"

#include <langinfo.h>

#include <clocale>
#include <string>

namespace varko::host {

CharacterSet localeCharacterSet() {
  const std::string previous = std::setlocale(LC_CTYPE, nullptr);
  if (std::setlocale(LC_CTYPE, "") == nullptr) return CharacterSet::Utf8;
  const CharacterSet set = characterSetNamed(nl_langinfo(CODESET));
  std::setlocale(LC_CTYPE, previous.c_str());
  return set;
}

}  // namespace varko::host
