/*
 * Checks that the short reasons shown for a run are translated into French from the shipped French
 * language file, and that every shipped language file has a line for each reason pattern. The
 * fixture copies that file into a temporary data folder, points the global data folder and
 * settings file at it, and starts the translator with French chosen in the settings. Its
 * destructor resets the translator and clears both globals again, so each test starts from
 * nothing. Text that comes from the system or a library passes through unchanged, and the language
 * file is never written.
 */
#include "engine/run/control_reasons.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "common/settings_file.h"
#include "common/translator.h"
#include "platform/ini_file.h"
#include "support/scripted_user_interface.h"
#include "support/temp_dir.h"

namespace tessa {
namespace {

namespace fs = std::filesystem;

// The source tree's own language folder: SetUp copies the French file from it, and the second test
// reads every file in it directly.
const fs::path kLanguages = fs::path(TESSA_SOURCE_DIR) / "data" / "Languages";

// The translator reading the shipped French file from a scratch data folder.
class ControlReasons : public ::testing::Test {
 protected:
  void SetUp() override {
    // copy_file throws if the destination folder is missing, so the Languages folder has to exist
    // before the copy.
    fs::create_directories(dir_.path() / "data" / "Languages");
    fs::copy_file(kLanguages / "French-Tessalumen.txt", file_);
    sDataFolder = dir_.path().string() + "/data/";
    sIniFile = dir_.file("settings.INI");
    // The language code has to be in the settings file before InitializeTranslator reads it; the
    // ASSERT stops the test at once if French was not taken.
    WriteIniString(sIniFile, "Language", "Language_Code", "French");
    InitializeTranslator();
    ASSERT_EQ(sLanguage, "French");
  }
  ~ControlReasons() override {
    // The translator is reset before the globals it was started from are cleared.
    ResetTranslator();
    sDataFolder.clear();
    sIniFile.clear();
  }

  test::TempDir dir_;
  // LC_ALL is held at an English locale for the fixture's life, so the French the tests assert
  // does not come from the environment.
  test::ScopedEnv lcAll_{"LC_ALL", "en_US.UTF-8"};
  test::ScriptedUserInterface ui_;
  // Members are built in the order they are declared, so dir_ has to stay above file_, which asks
  // dir_ for its path.
  const std::string file_ = dir_.file("data/Languages/French-Tessalumen.txt");
};

// Parenthesised text from a library (the IDAT message) stays English while parenthesised own words
// are translated. Numbers such as 3, 70000 x 9, 1.8 MB and 200 are carried into the French line,
// and fully foreign texts come back unchanged.
TEST_F(ControlReasons, OwnWordsAreTranslatedAndTheSystemsAndLibrariesStayAsTheyCame) {
  // The snapshot is taken before any lookup, so an unknown text written back to the file would
  // show as a difference.
  const std::string before = test::ReadFile(file_);
  EXPECT_EQ(TranslateControlReason("the file ends before its image does"), "le fichier se termine avant son image");
  EXPECT_EQ(TranslateControlReason("the image data is damaged (IDAT: incorrect data check)"),
            "les données de l'image sont endommagées (IDAT: incorrect data check)");
  EXPECT_EQ(TranslateControlReason("the image data is damaged (a run goes past the end of its row)"),
            "les données de l'image sont endommagées (une plage dépasse la fin de sa ligne)");
  EXPECT_EQ(TranslateControlReason("page 3: the image is 70000 x 9 pixels, 1.8 MB once decoded, more than its "
                                   "200 bytes can hold"),
            "page 3 : l'image fait 70000 x 9 pixels, soit 1.8 MB une fois décodée, plus que ses 200 bytes ne "
            "peuvent contenir");
  EXPECT_EQ(TranslateControlReason("No space left on device"), "No space left on device");
  EXPECT_EQ(TranslateControlReason("the PDF is damaged beyond repair"), "the PDF is damaged beyond repair");
  // Texts from outside are no texts to translate: the file gains nothing.
  EXPECT_EQ(test::ReadFile(file_), before);
}

// A reason that joins the table without its lines in the language files
// would show in English; every shipped language has each one.
TEST_F(ControlReasons, EveryReasonHasItsLineInEachLanguageFile) {
  for (const auto& entry : fs::directory_iterator(kLanguages)) {
    const std::string text = test::ReadFile(entry.path());
    // A pattern counts only as the key at the start of a line, quoted and followed by ",". For
    // example, a line reading "the file ends before its image does","le fichier…" matches.
    for (const std::string& pattern : ControlReasonPatterns())
      EXPECT_NE(text.find("\n\"" + pattern + "\",\""), std::string::npos) << entry.path() << ": " << pattern;
  }
}

}  // namespace
}  // namespace tessa
