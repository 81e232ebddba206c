/*
 * Passes frame counts, frame loads and frame saves to the decoding process through AskDecoder.
 * Only the compression index, the hold flag and the last refusal are kept here.
 */
#include "engine/run/image_file.h"

#include "pdfcontrol/image/image_decoder.h"

namespace tessa {

using quirepane::AskDecoder;
using quirepane::DecodeAnswer;
using quirepane::DecodeRequestType;


int32_t ImageFile::FrameCount(const std::string& sPath) {
  if (sPath.empty()) return 0;
  const DecodeAnswer answer = AskDecoder(DecodeRequestType::kFrameCount, sPath);
  // A count of zero or less, or any failed answer, gives 0, so an unreadable file looks like one
  // with no frames.
  return answer.status == DecodeAnswer::Status::kOk && answer.number > 0 ? static_cast<int32_t>(answer.number) : 0;
}

bool ImageFile::LoadFrame(const std::string& sPath, int32_t lIndex, std::vector<uint8_t>& abFrame) {
  abFrame.clear();
  refusal_.clear();
  // A negative index or an empty path fails before any request is made, with no refusal recorded.
  if (lIndex < 0 || sPath.empty()) return false;
  hold_ = true;
  const DecodeAnswer answer = AskDecoder(DecodeRequestType::kLoadFrame, sPath, lIndex);
  if (answer.status != DecodeAnswer::Status::kOk) {
    // An unreadable file leaves the refusal empty; any other failure keeps the decoder's reason
    // for LastRefusal.
    if (answer.status != DecodeAnswer::Status::kUnreadable) refusal_ = answer.reason;
    return false;
  }
  abFrame.assign(answer.image.data.begin(), answer.image.data.end());
  // A good answer that carries no image bytes still counts as a failed load.
  return !abFrame.empty();
}

bool ImageFile::SaveFrame(const std::vector<uint8_t>& abFrame, const std::string& sPath) {
  if (abFrame.empty() || sPath.empty()) return false;
  quirepane::DecodeRequest request;
  request.type = DecodeRequestType::kSaveFrame;
  // The compression index travels to the decoder in the request's number field.
  request.number = compression_;
  request.path = sPath;
  request.bytes.assign(abFrame.begin(), abFrame.end());
  return AskDecoder(request).status == DecodeAnswer::Status::kOk;
}

}  // namespace tessa
