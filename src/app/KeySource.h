#pragma once

#include <optional>

#include "app/CommandLine.h"
#include "app/PasswordLines.h"
#include "cipher/PasswordTransform.h"
#include "errors/ExitStatus.h"
#include "host/terminal/CharacterSet.h"
#include "seams/OutputStream.h"

namespace varko {

// The key of a transform, or the status to end with when there is none (the reason has been
// told on standard error).
struct ObtainedKey {
  std::optional<KeyNumber> key;
  ExitStatus status = ExitStatus::Failure;
};

// The key the options give: -k as it is, the first line of the -p file, or else a password
// asked twice on the terminal, unseen. Each line is taken in `set`, as the dialogue would take
// it typed; the password itself is wiped once its key number is known. A password line or file
// that cannot be used is a wrong command line; what was typed wrong at the prompt is a failure.
ObtainedKey obtainKey(const TransformOptions& options, host::CharacterSet set, PasswordLines& lines,
                      OutputStream& errors);

}  // namespace varko
