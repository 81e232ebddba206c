// What qpdf found wrong while reading a PDF, said in a few words for the
// user after "the PDF is damaged: ".
#pragma once

#include <string>

class QPDF;
class QPDFExc;

namespace quirepane {

// "object 2 0, offset 69: unknown token while reading object; treating as
// string": where the fault lies, as far as known, and what it is.
std::string ReaderReason(const QPDFExc& error);

// The first warning pdf gave while it was read (taking them all), or "".
std::string FirstWarning(QPDF& pdf);

}  // namespace quirepane
