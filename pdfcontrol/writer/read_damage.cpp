#include "pdfcontrol/writer/read_damage.h"

#include <qpdf/QPDF.hh>
#include <qpdf/QPDFExc.hh>

namespace quirepane {

std::string ReaderReason(const QPDFExc& error) {
  std::string where = error.getObject();
  if (error.getFilePosition() > 0) where += (where.empty() ? "offset " : ", offset ") + std::to_string(error.getFilePosition());
  return where.empty() ? error.getMessageDetail() : where + ": " + error.getMessageDetail();
}

std::string FirstWarning(QPDF& pdf) {
  // qpdf opens a repair with "file is damaged": the warning after it says why.
  const std::vector<QPDFExc> warnings = pdf.getWarnings();
  for (const QPDFExc& warning : warnings) {
    if (warning.getMessageDetail() != "file is damaged") return ReaderReason(warning);
  }
  return warnings.empty() ? "" : ReaderReason(warnings.front());
}

}  // namespace quirepane
