// The firmware and upload-file pages' checks without a window: generated images of every
// outcome with the message each one shows, folders, FIFOs and missing paths refused without
// blocking, long paths taken whole, and where Browse starts.
#include <gtest/gtest.h>

#include <chrono>
#include <string>

#include "FirmwareTrailer.h"
#include "ImageFileChecks.h"
#include "ScratchFiles.h"

namespace tavori::test {
namespace {

TEST(ImageFileChecks, FirmwareOutcomesAndTheirMessages) {
    ScratchFiles files;
    ASSERT_FALSE(files.Dir().empty());
    const struct {
        const char* what;
        std::string path;
        int code;
        const char* message;
    } cases[] = {
        {"empty path", "", -1, "Please select the firmware file to be installed on the system."},
        {"missing file", files.Path("gone.img"), -2,
         "Failed to open the selected firmware file, please check again."},
        {"folder", files.Folder("Firmware"), -2,
         "Failed to open the selected firmware file, please check again."},
        {"fifo", files.Fifo("pipe.img"), -2,
         "Failed to open the selected firmware file, please check again."},
        {"short file", files.File("short.img", std::vector<uint8_t>(73, 1)), -3,
         "The selected firmware file is not in correct format, please check."},
        {"wrong magic", files.File("magic.img", ScratchFiles::ImageBytes("HR-219", "1", "kelvoX")),
         -3, "The selected firmware file is not in correct format, please check."},
        {"other model", files.Image("other.img", "HR-419"), -4,
         "The selected firmware file is not with the correct model, please check."},
        {"own model", files.Image("own.img", "HR-219"), 0, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const auto start = std::chrono::steady_clock::now();
        const int code = CheckFirmwarePath(wxString::FromUTF8(c.path), "HR-219");
        EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(2));
        EXPECT_EQ(code, c.code);
        EXPECT_EQ(FirmwareCheckMessage(code), c.message);
    }
    // A variant model takes its base model's image.
    EXPECT_EQ(CheckFirmwarePath(files.Image("base.img", "HR-219"), "HR-219P"), 0);
    EXPECT_EQ(FirmwareCheckMessage(-5), "");
    EXPECT_EQ(FirmwareCheckMessage(1), "");
}

TEST(ImageFileChecks, UploadFileOutcomes) {
    ScratchFiles files;
    const std::string file = files.File("movie.avi", {1, 2, 3});
    const std::string empty = files.File("empty.avi", {});
    const struct {
        const char* what;
        std::string path;
        bool skip;
        int code;
    } cases[] = {
        {"skip with empty path", "", true, 0},
        {"skip with a folder", files.Dir(), true, 0},
        {"empty path", "", false, -1},
        {"readable file", file, false, 0},
        {"empty file", empty, false, 0},
        {"folder", files.Dir(), false, -2},
        {"fifo", files.Fifo("video.avi"), false, -2},
        {"missing", files.Path("none.avi"), false, -2},
        {"character device", "/dev/null", false, -2},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(CheckUploadFile(wxString::FromUTF8(c.path), c.skip), c.code);
    }
    EXPECT_EQ(UploadFileCheckMessage(-1),
              "Please select the firmware file to be installed on the system.");
    EXPECT_EQ(UploadFileCheckMessage(-2),
              "Failed to open the selected firmware file, please check again.");
    EXPECT_EQ(UploadFileCheckMessage(0), "");
}

TEST(ImageFileChecks, LongPathsAreCheckedWhole) {
    ScratchFiles files;
    const std::string deep = files.DeepFile(300, ScratchFiles::ImageBytes("HR-219"));
    ASSERT_GE(deep.size(), 300u);
    EXPECT_EQ(CheckFirmwarePath(wxString::FromUTF8(deep), "HR-219"), 0);
    EXPECT_EQ(CheckUploadFile(wxString::FromUTF8(deep), false), 0);
    // Cut at 260 bytes the same path names nothing.
    EXPECT_EQ(CheckFirmwarePath(wxString::FromUTF8(deep.substr(0, 260)), "HR-219"), -2);
    // Longer than the system takes: refused, not cut.
    const wxString huge = wxString::FromUTF8(files.Dir() + "/" + std::string(5000, 'z'));
    EXPECT_EQ(CheckFirmwarePath(huge, "HR-219"), -2);
}

TEST(ImageFileChecks, InfoTextAndBrowseStart) {
    EXPECT_EQ(FirmwareInfoText("HR-219", "3.5.2"), "Firmware Model: HR-219, Version: 3.5.2.");
    EXPECT_EQ(FirmwareInfoText("%s%n", "%d"), "Firmware Model: %s%n, Version: %d.");

    ScratchFiles files;
    const wxString cwd = wxString::FromUTF8(files.Dir());
    const std::string image = files.Image("a.img", "HR-219");
    // Empty box, no Firmware folder: the working directory.
    BrowseStart s = BrowseStartFor("", cwd, "*.img");
    EXPECT_EQ(s.directory, cwd);
    EXPECT_EQ(s.defaultFile, "*.img");
    // A file in the box is no folder: the working directory too.
    s = BrowseStartFor(wxString::FromUTF8(image), cwd, "*.img");
    EXPECT_EQ(s.directory, cwd);
    EXPECT_EQ(s.defaultFile, "*.img");
    // With a Firmware folder an empty box starts there.
    files.Folder("Firmware");
    s = BrowseStartFor("", cwd, "*.cab");
    EXPECT_EQ(s.directory, cwd + "/Firmware");
    EXPECT_EQ(s.defaultFile, "*.cab");
    // A folder with its final "/" gets no second one.
    s = BrowseStartFor(cwd + "/Firmware/", cwd, "*.avi");
    EXPECT_EQ(s.directory, cwd + "/Firmware");
    EXPECT_EQ(s.defaultFile, "*.avi");
}

}  // namespace
}  // namespace tavori::test
