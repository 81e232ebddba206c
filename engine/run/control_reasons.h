// The reasons the conversion control gives for a failure, shown in the
// user's language: the control words its own reasons in English, and the
// engine translates them where it turns the control's result into a log row.
#pragma once

#include <string>
#include <vector>

namespace tessa {

// reason in the user's language. A reason the control words itself matches
// one of ControlReasonPatterns; that pattern is translated and its parts
// ("%1", "%2", ...) are filled with what they stood for, each read again the
// same way, so a detail the control words itself is translated too while a
// number, or a text from the system or a library, stays as it came. A reason
// that matches no pattern is returned as it is.
std::string TranslateControlReason(const std::string& reason);

// The patterns of the control's own reasons, in the order they are tried:
// the English texts the language files translate, "%N" standing for a part
// that changes (a number, a size, a detail).
const std::vector<std::string>& ControlReasonPatterns();

}  // namespace tessa
