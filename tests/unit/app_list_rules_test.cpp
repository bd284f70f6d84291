// Rules of the main device list that need no window: server type, firmware model name, short
// cloud name, firmware status, sort order, key mnemonics and row-field cutting.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <map>
#include <string>

#include "HelpersModel.h"
#include "MainListRules.h"

namespace tavori::test {
namespace {

// The prefix is compared without regard to case or surrounding spaces, so " HR -x" is still a NAS.
// It must match whole: "HRX-1" has the prefix HRX, which is not HR, and comes back unchanged. "PD"
// has no dash, so the full text serves as the prefix.
TEST(ServerTypeForModel, PrefixBeforeTheFirstDashDecides) {
    SetNoBrandSetting(0);  // no class names: the model text itself is classified by prefix
    struct Case {
        const char* model;
        const char* type;
    } cases[] = {
        {"HR-219P", "NAS"}, {"hr-050", "NAS"},  {" HR -x", "NAS"}, {"PD-4", "NVR"},
        {"pd-808", "NVR"},  {"KLQ-100", "KLQ"}, {"klq-9", "KLQ"},  {"Kestrum", "Kestrum"},
        {"NAS", "NAS"},     {"HRX-1", "HRX-1"}, {"", ""},          {"PD", "NVR"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.model);
        EXPECT_EQ(ServerTypeForModel(c.model), c.type);
    }
}

// Only known variants are mapped; no trailing letter is stripped by rule. "HR-219P" loses its P,
// while "HR-219PX" merely begins like a variant and stays whole.
TEST(FirmwareModelName, SuffixVariantsUseTheirBaseModel) {
    EXPECT_EQ(FirmwareModelName("HR-219P"), "HR-219");
    EXPECT_EQ(FirmwareModelName("hr-419x"), "hr-419");  // case ignored, text kept
    EXPECT_EQ(FirmwareModelName("HR-219"), "HR-219");
    EXPECT_EQ(FirmwareModelName("HR-219PX"), "HR-219PX");
}

TEST(CloudShortName, TextBeforeTheSuffixInLowerCase) {
    const wxString suffix = CLOUD_HOST_SUFFIX;
    EXPECT_EQ(CloudShortName(wxString("MyBox") + suffix, suffix, "--"), "mybox");
    // A host with the test suffix is shortened too, although the caller passes only the regular
    // suffix.
    EXPECT_EQ(CloudShortName(wxString("lab") + TEST_CLOUD_HOST_SUFFIX, suffix, "--"), "lab");
    EXPECT_EQ(CloudShortName(suffix, suffix, "--"), "--");  // suffix alone: position 0
    EXPECT_EQ(CloudShortName("--", suffix, "--"), "--");
    // An empty host and one without a name before the suffix both give the third argument, so the
    // column has a text to show.
    EXPECT_EQ(CloudShortName("", suffix, "--"), "--");
}

// The order of the checks matters. A failed fetch wins even when an entry with equal versions
// exists, and a missing entry is decided before versions are compared. A device newer than the
// listed version counts as up to date. "3.5" against "3.5.2" differs in the number of parts, so it
// yields not supported rather than a guess.
TEST(FirmwareStatus, TableOfCases) {
    struct Case {
        const char* what;
        bool usable;
        bool entry;
        const char* latest;
        const char* device;
        FirmwareStatus status;
    } cases[] = {
        {"fetch failed", false, true, "3.5.2 (0100)", "3.5.2 (0100)", FW_CHECK_FAILED},
        {"not loaded / no entry", true, false, "", "3.5.2 (0100)", FW_NOT_SUPPORTED},
        {"up to date", true, true, "3.5.2 (0100)", "3.5.2 (0100)", FW_UP_TO_DATE},
        {"device newer", true, true, "3.5.1 (0100)", "3.5.2 (0100)", FW_UP_TO_DATE},
        {"newer listed", true, true, "3.5.3 (0100)", "3.5.2 (0100)", FW_UPDATE_AVAILABLE},
        {"not comparable", true, true, "3.5 (0100)", "3.5.2 (0100)", FW_NOT_SUPPORTED},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(ComputeFirmwareStatus(c.usable, c.entry, c.latest, c.device), c.status);
    }
    EXPECT_STREQ(FirmwareStatusKey(FW_UP_TO_DATE), "(Up-to-date)");
    EXPECT_STREQ(FirmwareStatusKey(FW_UPDATE_AVAILABLE), "(Update available)");
    EXPECT_STREQ(FirmwareStatusKey(FW_NOT_SUPPORTED), "(Not supported)");
    EXPECT_STREQ(FirmwareStatusKey(FW_CHECK_FAILED), "(Failed to check)");
}

// The value initialisation leaves the fields other than name and ip as empty strings, so a
// comparison never reads undefined bytes.
SERVER_ROW Row(const char* name, const char* ip) {
    SERVER_ROW r{};
    SetRowField(r.name, name);
    SetRowField(r.ip, ip);
    return r;
}

TEST(CompareServerRows, IpColumnIsNumericAndDirectionFlips) {
    const SERVER_ROW a = Row("b", "10.0.0.9"), b = Row("a", "10.0.0.10");
    EXPECT_LT(CompareServerRows(&a, &b, MakeSortData(COL_IP, true)), 0);
    EXPECT_GT(CompareServerRows(&a, &b, MakeSortData(COL_IP, false)), 0);
    EXPECT_GT(CompareServerRows(&a, &b, MakeSortData(COL_NAME, true)), 0);  // byte order
    // The icon column defines no order, so different rows compare equal there.
    EXPECT_EQ(CompareServerRows(&a, &b, MakeSortData(COL_ICON, true)), 0);
    EXPECT_EQ(CompareServerRows(&a, &a, MakeSortData(COL_IP, true)), 0);
    // A null row is accepted and sorts after a real one when ascending.
    EXPECT_GT(CompareServerRows(nullptr, &b, MakeSortData(COL_NAME, true)), 0);
    EXPECT_LT(CompareServerRows(&a, nullptr, MakeSortData(COL_NAME, true)), 0);
    EXPECT_EQ(Ipv4Number("10.0.0.10"), 0x0A00000Au);
    EXPECT_EQ(Ipv4Number("not an address"), 0u);
}

TEST(ButtonMnemonic, CharacterAfterTheFirstAmpersandElseTheFirst) {
    EXPECT_EQ(ButtonMnemonic("&Refresh"), 'R');
    EXPECT_EQ(ButtonMnemonic("Con&figure"), 'f');  // a lower-case mnemonic never matches a key code
    EXPECT_EQ(ButtonMnemonic("Details"), 'D');
    EXPECT_EQ(ButtonMnemonic(""), 0);
    // Nothing follows the ampersand here, so the first character is used as if there were no
    // ampersand.
    EXPECT_EQ(ButtonMnemonic("Trailing&"), 'T');
}

// What follows the last plus is trimmed and upper-cased, so " d " gives 'D'. It must then be a
// single character: "F10" has three and gives 0, as do an empty rest and a text without a plus.
// The modifier's name is not looked at, which is why "Strg" works like "Ctrl".
TEST(ShortcutKey, TheKeyAfterTheLastPlusInEveryLanguage) {
    EXPECT_EQ(ShortcutKey("Ctrl+O"), 'O');
    EXPECT_EQ(ShortcutKey("Strg+R"), 'R');
    EXPECT_EQ(ShortcutKey("Ctrl+ d "), 'D');
    for (const char* none : {"", "Ctrl+", "Ctrl+F10", "Refresh", "Ctrl"}) {
        SCOPED_TRACE(none);
        EXPECT_EQ(ShortcutKey(none), 0);
    }
}

TEST(IsWebDownloadUrl, OnlyPlainWebAddresses) {
    EXPECT_TRUE(IsWebDownloadUrl("http://update.example/Tavori.dmg"));
    EXPECT_TRUE(IsWebDownloadUrl("HTTPS://update.example/x"));
    for (const char* bad : {"", "ftp://x/y", "file:///etc/passwd", "javascript:alert(1)", "http://",
                            "-http://x", "http://a b", "http://x/\"y", "smb://x"}) {
        SCOPED_TRACE(bad);
        EXPECT_FALSE(IsWebDownloadUrl(bad));
    }
}

TEST(SetRowField, CutsTo100BytesWithoutSplittingACharacter) {
    char field[SERVER_ROW_TEXT];
    SetRowField(field, wxString('x', 250));
    EXPECT_EQ(std::strlen(field), 100u);
    // 99 ASCII bytes and a two-byte character: the character does not fit and is left out.
    SetRowField(field, wxString('a', 99) + wxString::FromUTF8("\xC3\xA4"));
    EXPECT_EQ(std::strlen(field), 99u);
    // The field holds UTF-8: these four characters take six bytes and come back unchanged through
    // GetRowField.
    SetRowField(field, wxString::FromUTF8("Gr\xC3\xBC\xC3\x9F"));
    EXPECT_EQ(GetRowField(field), wxString::FromUTF8("Gr\xC3\xBC\xC3\x9F"));
}

// The first two results fit (width - 20) / 665: 685 gives 665 / 665 = 1 and 1350 gives 1330 / 665
// = 2. By the same formula 20 would give 0 and 10 a negative factor; both yield 1 instead, so a
// column never vanishes.
TEST(ColumnFactor, WidthShareOrOne) {
    EXPECT_FLOAT_EQ(ColumnFactorForWidth(685), 1.0f);
    EXPECT_FLOAT_EQ(ColumnFactorForWidth(1350), 2.0f);
    EXPECT_FLOAT_EQ(ColumnFactorForWidth(10), 1.0f);
    EXPECT_FLOAT_EQ(ColumnFactorForWidth(20), 1.0f);
}

// The row one answer builds, over the properties the device has (a fake in place of the core).
TEST(BuildServerRow, KeyMacsAndModelNameFromTheDeviceProperties) {
    // Set here as well, so the expected "NAS" does not depend on another test having run first.
    SetNoBrandSetting(0);
    using Properties = std::map<std::string, std::string>;
    // The key is MacAddress1 exactly as the device sent it, or else the MAC text of the answer.
    // The list in macs holds only MACs read from properties, in slot order and upper case, so the
    // fallback key does not appear in it. In these cases feedsWol is true where both a MAC and
    // InternalModel are present.
    struct Case {
        const char* what;
        Properties properties;
        const char* key;
        const char* macs;  // joined with ","
        bool feedsWol;
        const char* modelName;
    } cases[] = {
        {"no properties", {}, "00-11-22-33-44-55", "", false, ""},
        {"no MAC1: the answer's MAC is the key",
         {{"MacAddress2", "aa-bb-cc-dd-ee-02"}, {"InternalModel", "X1"}},
         "00-11-22-33-44-55",
         "AA-BB-CC-DD-EE-02",
         true,
         ""},
        {"MAC1 is the key as sent, the list upper-cased",
         {{"MacAddress1", "aa-bb-cc-dd-ee-01"},
          {"MacAddress2", "aa-bb-cc-dd-ee-02"},
          {"MacAddress3", "aa-bb-cc-dd-ee-03"},
          {"MacAddress4", "Aa-bb-cc-dd-ee-04"},
          {"InternalModel", "X1"}},
         "aa-bb-cc-dd-ee-01",
         "AA-BB-CC-DD-EE-01,AA-BB-CC-DD-EE-02,AA-BB-CC-DD-EE-03,AA-BB-CC-DD-EE-04",
         true,
         ""},
        {"suffix variant: its base model",
         {{"ModelName", "HR-219P"}},
         "00-11-22-33-44-55",
         "",
         false,
         "HR-219"},
        {"other model: kept",
         {{"ModelName", "HR-219PX"}},
         "00-11-22-33-44-55",
         "",
         false,
         "HR-219PX"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Returns false for an unknown property and leaves the buffer alone, so a missing property
        // can be told from an empty one. snprintf cuts to the given size and terminates. The
        // lambda refers to c, so it must not outlive this pass of the loop.
        const RowPropertySource source = [&c](const char* property, char* buffer, int size) {
            const auto it = c.properties.find(property);
            if (it == c.properties.end()) return false;
            std::snprintf(buffer, static_cast<size_t>(size), "%s", it->second.c_str());
            return true;
        };
        const BuiltServerRow built = BuildServerRow("box", "10.0.0.7", "1.2 (3)", "HR-219P",
                                                    "00-11-22-33-44-55", "mybox", source);
        EXPECT_EQ(built.key, c.key);
        EXPECT_STREQ(built.row.key, c.key);
        EXPECT_EQ(built.macs.Join(","), c.macs);
        EXPECT_EQ(built.feedsWol, c.feedsWol);
        if (c.feedsWol) {
            EXPECT_EQ(built.internalModel, "X1");
        }
        // The model name comes from the ModelName property, not from the model argument: "HR-219P"
        // is passed in every case, yet the first one expects an empty name.
        EXPECT_EQ(built.modelName, c.modelName);
        EXPECT_STREQ(built.row.modelName, c.modelName);
        // The server type, in contrast, follows the model argument, so it is the same for all
        // cases.
        EXPECT_EQ(built.serverType, "NAS");
        EXPECT_STREQ(built.row.serverType, "NAS");
        EXPECT_STREQ(built.row.macText, "00-11-22-33-44-55");
        EXPECT_STREQ(built.row.name, "box");
        EXPECT_STREQ(built.row.ip, "10.0.0.7");
        EXPECT_STREQ(built.row.version, "1.2 (3)");
        EXPECT_STREQ(built.row.cloudName, "mybox");
        EXPECT_STREQ(built.row.status, "");
    }
    // No core: nothing is read, the answer's own texts make the row.
    const BuiltServerRow bare =
        BuildServerRow("box", "10.0.0.7", "1.2", "PD-4", "mac", "--", RowPropertySource());
    // With no MacAddress1 to read, the MAC argument becomes the key as it stands, even a text that
    // is no address.
    EXPECT_EQ(bare.key, "mac");
    EXPECT_FALSE(bare.feedsWol);
    EXPECT_STREQ(bare.row.serverType, "NVR");
}

}  // namespace
}  // namespace tavori::test
