/*
 * Checks that only libtiff's unknown-tag note from TIFFFieldWithTag is recognised for dropping,
 * and that each DecoderErrorCapture alive when libtiff reports, nested ones included, records the
 * first error and the warnings that signal damaged data.
 */
#include "pdfcontrol/tiff/tiff_messages.h"

#include <gtest/gtest.h>
#include <tiffio.h>

namespace quirepane {
namespace {

TEST(TiffMessages, OnlyTheUnknownTagNotesAreDropped) {
  EXPECT_TRUE(IsUnknownTagNote("TIFFFieldWithTag", "Internal error, unknown tag 0x829a"));
  EXPECT_FALSE(IsUnknownTagNote("TIFFReadDirectory", "Internal error, unknown tag 0x829a"));
  EXPECT_FALSE(IsUnknownTagNote("TIFFFieldWithTag", "Cannot read strip 3"));
}

TEST(TiffMessages, EveryLiveCaptureKeepsTheFirstErrorAndTheWarningsThatMeanDamage) {
  const DecoderErrorCapture outer;
  {
    const DecoderErrorCapture inner;
    // A missing EOI code alone does not fail the capture.
    TIFFWarningExt(nullptr, "LZWDecode", "Strip %d not terminated with EOI code", 0);
    EXPECT_FALSE(inner.Failed());
    TIFFErrorExt(nullptr, "LZWDecode", "Corrupted LZW table at scanline %d", 3);
    TIFFWarningExt(nullptr, "Fax4Decode", "Premature EOL");
    // The later Fax4Decode warning does not replace the first error in the reason.
    EXPECT_EQ(inner.Reason(), "the image data is damaged (LZWDecode: Corrupted LZW table at scanline 3)");
  }
  // The outer capture also saw the error raised while the inner one was alive.
  EXPECT_TRUE(outer.Failed());
  const DecoderErrorCapture later;
  // This warning counts as damage, so it becomes the first error.
  TIFFWarningExt(nullptr, "Fax3Decode1D", "Line length mismatch");
  EXPECT_EQ(later.FirstError(), "Fax3Decode1D: Line length mismatch");
  TakeDecoderTiffMessages();
}

}  // namespace
}  // namespace quirepane
