// Firmware image trailer: generated image files of every shape against the check codes.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "FirmwareTrailer.h"
#include "HelpersModel.h"

namespace tavori::test {
namespace {

// A private folder of generated images, removed afterwards.
class TrailerFiles : public testing::Test {
protected:
    void SetUp() override {
        char tmpl[] = "/tmp/tavori-trailer-XXXXXX";
        ASSERT_NE(mkdtemp(tmpl), nullptr);
        m_dir = tmpl;
    }
    void TearDown() override {
        for (const std::string& f : m_files) ::unlink(f.c_str());
        ::rmdir((m_dir + "/folder").c_str());
        ::rmdir(m_dir.c_str());
        SetNoBrandSetting(0);
    }
    // body bytes, then a trailer with this magic, model and version (each field padded).
    std::string Image(const std::string& name, size_t body, const std::string& magic,
                      const std::string& model, const std::string& version) {
        std::vector<uint8_t> bytes(body, 0x5C);
        std::vector<uint8_t> t(FIRMWARE_TRAILER_SIZE, 0);
        std::memcpy(t.data(), magic.data(), std::min<size_t>(magic.size(), 10));
        std::memcpy(t.data() + 10, model.data(), std::min<size_t>(model.size(), 16));
        std::memcpy(t.data() + 26, version.data(), std::min<size_t>(version.size(), 16));
        std::fill(t.begin() + 42, t.end(), 0xA7);  // never read
        bytes.insert(bytes.end(), t.begin(), t.end());
        return Raw(name, bytes);
    }
    std::string Raw(const std::string& name, const std::vector<uint8_t>& bytes) {
        const std::string path = m_dir + "/" + name;
        FILE* f = std::fopen(path.c_str(), "wb");
        EXPECT_NE(f, nullptr);
        if (f) {
            if (!bytes.empty()) std::fwrite(bytes.data(), 1, bytes.size(), f);
            std::fclose(f);
        }
        m_files.push_back(path);
        return path;
    }
    std::string m_dir;
    std::vector<std::string> m_files;
};

TEST_F(TrailerFiles, CheckTable) {
    const std::string exact74 = Image("exact74.img", 0, "kelvod", "HR-219", "3.1.0");
    const std::string body = Image("body.img", 5000, "kelvod\x01\x02\x03\x04", "HR-219", "3.1.0");
    const std::string base = Image("base.img", 10, "kelvod", "HR-219", "3.1.0");
    const std::string variant = Image("variant.img", 10, "kelvod", "HR-219P", "3.1.0");
    const std::string badMagic = Image("bad.img", 10, "kelvoD", "HR-219", "3.1.0");
    const std::string short73 = Raw("short.img", std::vector<uint8_t>(73, 'k'));
    const std::string empty = Raw("empty.img", {});
    const std::string folder = m_dir + "/folder";
    ASSERT_EQ(::mkdir(folder.c_str(), 0700), 0);
    const std::string fifo = m_dir + "/fifo.img";
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    m_files.push_back(fifo);

    struct Case {
        const char* what;
        std::string path;
        const char* deviceModel;
        bool ok;
        int code;
    } cases[] = {
        {"only a trailer, its own model", exact74, "HR-219", true, 0},
        {"any four bytes after the magic", body, "HR-219", true, 0},
        {"null model accepts any image", variant, nullptr, true, 0},
        {"another model", base, "HR-212", false, -4},
        {"case regarded", base, "hr-219", false, -4},
        {"base image for a suffixed variant", base, "HR-219P", true, 0},
        {"base image for the other variant", base, "HR-219X", true, 0},
        {"variant image for the base model", variant, "HR-219", false, -4},
        {"variant image for another variant", variant, "HR-219X", false, -4},
        {"base of another group member", base, "HR-419P", false, -4},
        {"wrong magic", badMagic, "HR-219", false, -3},
        {"73 bytes", short73, "HR-219", false, -3},
        {"empty file", empty, nullptr, false, -3},
        {"empty path", "", "HR-219", false, -1},
        {"folder", folder, "HR-219", false, -2},
        {"fifo does not block", fifo, "HR-219", false, -2},
        {"missing path", m_dir + "/missing.img", "HR-219", false, -2},
    };
    for (const Case& c : cases) {
        int code = 99;
        EXPECT_EQ(CheckFirmwareImage(wxString::FromUTF8(c.path.c_str()), c.deviceModel, &code),
                  c.ok)
            << c.what;
        EXPECT_EQ(code, c.code) << c.what;
        // The code pointer may be null.
        EXPECT_EQ(CheckFirmwareImage(wxString::FromUTF8(c.path.c_str()), c.deviceModel, nullptr),
                  c.ok)
            << c.what;
    }
    int code = 99;
    EXPECT_TRUE(CheckFirmwareImage(wxString::FromUTF8(base.c_str()), wxString("HR-219P"), &code));
    EXPECT_EQ(code, 0);
}

TEST_F(TrailerFiles, ReadModelAndVersion) {
    const std::string full =
        Image("full.img", 100, "kelvod", "HR-219PABCDEFGHI", "1234567890ABCDEF");
    const std::string plain = Image("plain.img", 100, "kelvod", "HR-219", "3.1.0");
    const std::string bad = Image("bad.img", 100, "kelvox", "HR-219", "3.1.0");

    wxString model = "keep", version = "keep";
    ASSERT_TRUE(ReadFirmwareTrailer(wxString(full), model, version));
    EXPECT_EQ(model, "HR-219PABCDEFGHI");  // all 16 bytes, no terminator in the file
    EXPECT_EQ(version, "1234567890ABCDEF");

    // Fixed buffers stay terminated, even when shorter than the field.
    char m[8], v[32];
    std::memset(m, '#', sizeof m);
    ASSERT_TRUE(ReadFirmwareTrailer(wxString(full), m, sizeof m, v, sizeof v));
    EXPECT_STREQ(m, "HR-219P");
    EXPECT_STREQ(v, "1234567890ABCDEF");

    for (const std::string& p : {bad, m_dir + "/missing", m_dir}) {
        model = "keep";
        version = "keep";
        EXPECT_FALSE(ReadFirmwareTrailer(wxString(p), model, version)) << p;
        EXPECT_EQ(model, "keep");
        EXPECT_EQ(version, "keep");
    }

    // "No Brand" shows the device class; the check still compares the stored model.
    SetNoBrandSetting(1);
    ASSERT_TRUE(ReadFirmwareTrailer(wxString(plain), model, version));
    EXPECT_EQ(model, "NAS");
    EXPECT_EQ(version, "3.1.0");
    int code = 99;
    EXPECT_TRUE(CheckFirmwareImage(wxString(plain), "HR-219", &code));
    EXPECT_FALSE(CheckFirmwareImage(wxString(plain), "NAS", &code));
    EXPECT_EQ(code, -4);
}

}  // namespace
}  // namespace tavori::test
