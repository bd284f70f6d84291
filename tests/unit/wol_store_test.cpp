// The Wake-on-LAN store on fixture "WOL.ini" texts in a temporary folder.
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <map>
#include <sstream>
#include <string>

#include <wx/filefn.h>
#include <wx/filename.h>

#include "FileText.h"
#include "StringArray.h"
#include "WolStore.h"

namespace tavori::test {
namespace {

using tavori::StringArray;
using Ini = std::map<std::string, std::map<std::string, std::string>>;

StringArray Macs(std::initializer_list<const char*> texts) {
    StringArray a;
    for (const char* t : texts) a.Add(wxString::FromUTF8(t));
    return a;
}

class WolStoreTest : public ::testing::Test {
protected:
    // mkdtemp writes the final name into its argument, so the template has to be a local array and
    // not a string literal.
    void SetUp() override {
        char tmpl[] = "/tmp/wol_store_XXXXXX";
        ASSERT_NE(mkdtemp(tmpl), nullptr);
        m_dir = tmpl;
        m_path = wxString::FromUTF8(m_dir + "/WOL.ini");
    }
    void TearDown() override {
        wxFileName::Rmdir(wxString::FromUTF8(m_dir), wxPATH_RMDIR_RECURSIVE);
    }

    // The stream is a temporary that closes at the end of the statement, so the text is on disk
    // before a store opens the file.
    void WriteFile(const std::string& text) { std::ofstream(m_path.utf8_string()) << text; }
    std::string ReadFile() const { return tavori::test::FileText(m_path.utf8_string()); }
    // Groups and keys exactly as they stand in the file.
    Ini ParseFile() const {
        // The file is taken apart by hand so that the tests see the raw spelling of groups and
        // keys, not what a configuration class makes of it. Keys before the first group are filed
        // under an empty group name, and a repeated key keeps its last value.
        Ini ini;
        std::istringstream in(ReadFile());
        std::string line, group;
        while (std::getline(in, line)) {
            if (line.empty()) continue;
            if (line.front() == '[') {
                // For "[WOL-0]" the bracket is found at 6, so five characters from position 1 give
                // "WOL-0".
                group = line.substr(1, line.find(']') - 1);
                // Naming the group creates its entry even when no key follows, so size() and
                // count() also see empty groups.
                ini[group];
                continue;
            }
            const size_t eq = line.find('=');
            // The split is at the first '='; later ones stay in the value. A line without one is
            // ignored.
            if (eq != std::string::npos) ini[group][line.substr(0, eq)] = line.substr(eq + 1);
        }
        return ini;
    }

    std::string m_dir;
    wxString m_path;
};

std::string Device(int i, const std::string& name, const std::string& ip, const std::string& model,
                   const std::string& type, std::initializer_list<const char*> macs) {
    // The model goes into SvrType and the type into SvrModel, matching what the store writes. The
    // text ends inside the "-SvrMac" group, so lines a test appends afterwards become further keys
    // of that group.
    std::ostringstream s;
    s << "[WOL-" << i << "]\nSvrName=" << name << "\nSvrIPAddr=" << ip
      << "\nSvrVersion=3.2.1 (0512)\nSvrType=" << model << "\nSvrModel=" << type
      << "\nSvrMac=" << macs.size() << "\n[WOL-" << i << "-SvrMac]\n";
    int j = 0;
    for (const char* m : macs) s << j++ << "=" << m << "\n";
    return s.str();
}

TEST(StringArrayTest, AddItemClearAndCapacity) {
    StringArray a;
    // Add returns the number of items after the call, not the index of the new one.
    EXPECT_EQ(a.Add(wxS("one")), 1);
    EXPECT_EQ(a.Add(wxS("two")), 2);
    EXPECT_EQ(a.Item(1), wxS("two"));
    // An index past the end or below zero gives an empty text, so Item needs no range check first,
    // but an empty result may also be a stored empty text.
    EXPECT_EQ(a.Item(2), wxString());
    EXPECT_EQ(a.Item(-1), wxString());
    EXPECT_EQ(a.Join(wxS(", ")), wxS("one, two"));
    a.Clear();
    EXPECT_EQ(a.Count(), 0);
    for (int i = 0; i < 1024; ++i) a.Add(wxString::Format(wxS("%d"), i));
    // The array holds 1024 items. Adding to a full one changes nothing and returns the same 1024,
    // so compare Count() before and after to notice a dropped text.
    EXPECT_EQ(a.Add(wxS("extra")), 1024);
    EXPECT_EQ(a.Count(), 1024);
    EXPECT_EQ(a.Item(1023), wxS("1023"));
}

TEST_F(WolStoreTest, SaveWritesExactlyTheGroupsAndKeys) {
    {
        CWOLDeviceInfoArray store(m_path);
        EXPECT_EQ(store.GetCount(), 0u);
        // The last two arguments are the online flag and whether to write the file at once. The
        // scope ends before the file is checked, so the destructor's save is covered as well.
        store.AddOrUpdate(wxS("alpha"), wxS("10.0.0.2"), wxS("3.2.1 (0512)"), wxS("HR-4200"),
                          wxS("NAS"), Macs({"00-1A-2B-3C-4D-5E", "00-1A-2B-3C-4D-5F"}), true,
                          false);
        store.AddOrUpdate(wxS("beta"), wxS("10.0.0.3"), wxS("1.0"), wxS("PD-0800"), wxS("NVR"),
                          Macs({"00-11-22-33-44-55"}), false, true);
    }
    Ini ini = ParseFile();
    // One WOLInfo group and two groups for each of the two devices.
    EXPECT_EQ(ini.size(), 5u);
    EXPECT_EQ(ini["WOLInfo"]["Count"], "2");
    const std::map<std::string, std::string> first = {
        {"SvrName", "alpha"},   {"SvrIPAddr", "10.0.0.2"}, {"SvrVersion", "3.2.1 (0512)"},
        {"SvrType", "HR-4200"}, {"SvrModel", "NAS"},       {"SvrMac", "2"}};
    EXPECT_EQ(ini["WOL-0"], first);
    EXPECT_EQ(ini["WOL-0-SvrMac"], (std::map<std::string, std::string>{
                                       {"0", "00-1A-2B-3C-4D-5E"}, {"1", "00-1A-2B-3C-4D-5F"}}));
    EXPECT_EQ(ini["WOL-1"]["SvrType"], "PD-0800");
    EXPECT_EQ(ini["WOL-1"]["SvrModel"], "NVR");
    EXPECT_EQ(ini["WOL-1-SvrMac"]["0"], "00-11-22-33-44-55");

    CWOLDeviceInfoArray again(m_path);
    ASSERT_EQ(again.GetCount(), 2u);
    const CWOLDeviceInfo* a = again.Item(0);
    EXPECT_EQ(a->name, wxS("alpha"));
    EXPECT_EQ(a->version, wxS("3.2.1 (0512)"));
    EXPECT_EQ(a->internalModel, wxS("HR-4200"));
    EXPECT_EQ(a->serverType, wxS("NAS"));
    EXPECT_EQ(a->macs, Macs({"00-1A-2B-3C-4D-5E", "00-1A-2B-3C-4D-5F"}));
    EXPECT_FALSE(a->online);  // loaded entries start offline
    // An index past the last device gives null, so a caller has to test the pointer before using
    // it.
    EXPECT_EQ(again.Item(2), nullptr);
}

TEST_F(WolStoreTest, IncompleteGroupIsSkippedAndTheFileRenumbered) {
    // Group 0 has no SvrIPAddr, and one missing key is enough to drop the device. The complete one
    // at index 1 then moves to index 0.
    std::string text =
        "[WOLInfo]\nCount=2\n[WOL-0]\nSvrName=gone\nSvrVersion=1\nSvrType=HR-1\nSvrModel="
        "NAS\nSvrMac=1\n"
        "[WOL-0-SvrMac]\n0=00-00-00-00-00-01\n";
    text += Device(1, "kept", "10.0.0.9", "HR-2", "NAS", {"00-00-00-00-00-02"});
    WriteFile(text);
    {
        CWOLDeviceInfoArray store(m_path);
        ASSERT_EQ(store.GetCount(), 1u);
        EXPECT_EQ(store.Item(0)->name, wxS("kept"));
    }
    Ini ini = ParseFile();
    EXPECT_EQ(ini["WOLInfo"]["Count"], "1");
    EXPECT_EQ(ini["WOL-0"]["SvrName"], "kept");
    EXPECT_EQ(ini["WOL-0-SvrMac"]["0"], "00-00-00-00-00-02");
    // The groups at the old index must vanish. Left behind, they would be a second copy of the
    // device that a later, larger count could bring back.
    EXPECT_EQ(ini.count("WOL-1"), 0u);
    EXPECT_EQ(ini.count("WOL-1-SvrMac"), 0u);
}

TEST_F(WolStoreTest, GroupsWithoutMacOrTextAreSkipped) {
    // Each of the three groups fails for a different reason: SvrMac is 0, the only MAC text is
    // empty, or SvrModel is empty.
    std::string text = "[WOLInfo]\nCount=3\n";
    text +=
        "[WOL-0]\nSvrName=a\nSvrIPAddr=1.1.1.1\nSvrVersion=1\nSvrType=HR-1\nSvrModel=NAS\nSvrMac="
        "0\n";
    text += Device(1, "b", "1.1.1.2", "HR-1", "NAS", {""});
    text += Device(2, "c", "1.1.1.3", "HR-1", "", {"00-00-00-00-00-03"});
    WriteFile(text);
    CWOLDeviceInfoArray store(m_path);
    EXPECT_EQ(store.GetCount(), 0u);
}

// The configuration file matches group names without regard to case. A group spelled
// "WOL-0-Svrmac" is the one the store writes as "WOL-0-SvrMac": carrying it over as a
// foreign group mixed its stale keys into the device saved at index 0 (found by fuzzing).
TEST_F(WolStoreTest, DeviceGroupsInAnotherLetterCaseAreTheStoresOwn) {
    WriteFile(
        "[WOLInfo]\nCount=2\n"
        "[WOL-0]\nSvrName=alpha\nSvrIPAddr=1.1.1.1\nSvrVersion=1\nSvrType=HR-1\nSvrModel="
        "NAS\nSvrMac=1\n"
        "[WOL-0-Svrmac]\n0=00-1A-2B-broken\n1=00-1A-2B-3C-4D-5F\n" +
        Device(1, "beta", "1.1.1.2", "HR-1", "NAS", {"00-11-22-33-44-55"}));
    // Read back while the first store still stands (its destructor saves once more).
    CWOLDeviceInfoArray store(m_path);
    // SvrMac is 1, so only key 0 is read for alpha, and that text is malformed. Key 1 holds a
    // proper address but lies beyond the count, so it cannot save the entry.
    ASSERT_EQ(store.GetCount(), 1u);  // alpha's only MAC is not one
    ASSERT_TRUE(store.Save());
    CWOLDeviceInfoArray reloaded(m_path);
    ASSERT_EQ(reloaded.GetCount(), 1u);
    EXPECT_EQ(reloaded.Item(0)->name, wxS("beta"));
    // beta now stands at index 0, where alpha's differently spelled MAC group was. A single MAC
    // shows that none of the old keys came along.
    ASSERT_EQ(reloaded.Item(0)->macs.Count(), 1);
    EXPECT_EQ(reloaded.Item(0)->macs.Item(0), wxS("00-11-22-33-44-55"));

    // The damaged file the fuzzer found, byte for byte: what is saved loads back.
    const std::string found =
        tavori::test::FileText(std::string(TAVORI_SOURCE_DIR) +
                               "/tests/fuzz/corpus/wol_store_fuzz/case-group-letter-case");
    ASSERT_FALSE(found.empty());
    WriteFile(found);
    CWOLDeviceInfoArray damaged(m_path);
    EXPECT_EQ(damaged.GetCount(), 1u);
    ASSERT_TRUE(damaged.Save());
    // The loaded count has to survive a save and a fresh load; the damaged input may lose devices
    // once, but not again on each round.
    EXPECT_EQ(CWOLDeviceInfoArray(m_path).GetCount(), damaged.GetCount());
}

TEST_F(WolStoreTest, ShorterMacListRemovesTheStaleKeys) {
    {
        CWOLDeviceInfoArray store(m_path);
        store.AddOrUpdate(wxS("a"), wxS("1.1.1.1"), wxS("1"), wxS("HR-1"), wxS("NAS"),
                          Macs({"00-00-00-00-00-01", "00-00-00-00-00-02", "00-00-00-00-00-03"}),
                          true, true);
        // The same first MAC makes this an update of the existing entry, and its new list replaces
        // the old one; the two are not joined.
        store.AddOrUpdate(wxS("a"), wxS("1.1.1.1"), wxS("1"), wxS("HR-1"), wxS("NAS"),
                          Macs({"00-00-00-00-00-01", "00-00-00-00-00-02"}), true, true);
        Ini ini = ParseFile();
        EXPECT_EQ(ini["WOL-0"]["SvrMac"], "2");
        EXPECT_EQ(ini["WOL-0-SvrMac"].size(), 2u);
        // Key 2 belonged to the third MAC and has to be removed from the file as well, not only
        // left out of the SvrMac count.
        EXPECT_EQ(ini["WOL-0-SvrMac"].count("2"), 0u);
    }
    // A file that still holds the old key (written elsewhere): the key beyond SvrMac is not read.
    WriteFile("[WOLInfo]\nCount=1\n" +
              Device(0, "a", "1.1.1.1", "HR-1", "NAS", {"00-00-00-00-00-01", "00-00-00-00-00-02"}) +
              "2=00-00-00-00-00-03\n");
    // The extra line landed in WOL-0-SvrMac, because Device ends with that group. SvrMac still
    // says 2, so keys 0 and 1 are read and key 2 is ignored.
    CWOLDeviceInfoArray store(m_path);
    ASSERT_EQ(store.GetCount(), 1u);
    EXPECT_EQ(store.Item(0)->macs.Count(), 2);
}

TEST_F(WolStoreTest, SameFirstMacMergesAndCaseMakesDifferentKeys) {
    WriteFile(
        "[WOLInfo]\nCount=3\n" + Device(0, "old", "1.1.1.1", "HR-1", "NAS", {"00-0A-0B-0C-0D-0E"}) +
        Device(1, "new", "1.1.1.2", "HR-1", "NAS", {"00-0A-0B-0C-0D-0E", "00-0A-0B-0C-0D-0F"}) +
        Device(2, "lower", "1.1.1.3", "HR-1", "NAS", {"00-0a-0b-0c-0d-0e"}));
    CWOLDeviceInfoArray store(m_path);
    // Groups 0 and 1 share their first MAC and become one entry. It stays at the first one's
    // position but takes the texts and the MAC list of the later group. The third group has the
    // same address in lower case and stays separate, because the key is compared letter by letter.
    ASSERT_EQ(store.GetCount(), 2u);
    EXPECT_EQ(store.Item(0)->name, wxS("new"));
    EXPECT_EQ(store.Item(0)->ipAddress, wxS("1.1.1.2"));
    EXPECT_EQ(store.Item(0)->macs.Count(), 2);
    EXPECT_EQ(store.Item(1)->name, wxS("lower"));
}

TEST_F(WolStoreTest, ExcludedModelsAreNeverStored) {
    CWOLDeviceInfoArray probe(m_path);
    ASSERT_EQ(probe.ExcludedModels().Count(), 14);
    // The name is taken from the store's own list, so this test goes on working when the list's
    // contents change, though not its length of 14.
    const wxString excluded = probe.ExcludedModels().Item(0);
    struct Case {
        wxString model;
        bool allowed;
    };
    // The whole model name is compared without regard to letter case. A longer name that merely
    // starts with an excluded one is allowed, and so is an empty name.
    const Case cases[] = {{excluded, false},
                          {excluded.Lower(), false},
                          {excluded + wxS("X"), true},
                          {wxS("HR-4200"), true},
                          {wxString(), true}};
    for (const Case& c : cases) EXPECT_EQ(probe.IsModelAllowed(c.model), c.allowed) << c.model;

    probe.AddOrUpdate(wxS("x"), wxS("1.1.1.1"), wxS("1"), excluded.Lower(), wxS("KLQ"),
                      Macs({"00-00-00-00-00-01"}), true, true);
    // The refusal happens inside AddOrUpdate and returns nothing, so a caller sees it only by the
    // unchanged count.
    EXPECT_EQ(probe.GetCount(), 0u);

    WriteFile("[WOLInfo]\nCount=2\n" +
              Device(0, "x", "1.1.1.1", excluded.utf8_string(), "KLQ", {"00-00-00-00-00-01"}) +
              Device(1, "y", "1.1.1.2", "HR-1", "NAS", {"00-00-00-00-00-02"}));
    CWOLDeviceInfoArray store(m_path);
    // The loader applies the same exclusion, so an entry that is already in a file disappears too.
    ASSERT_EQ(store.GetCount(), 1u);
    EXPECT_EQ(store.Item(0)->name, wxS("y"));
}

TEST_F(WolStoreTest, TheThousandAndTwentyFifthMacIsNotKept) {
    StringArray many;
    std::string file =
        "[WOLInfo]\nCount=1\n[WOL-0]\nSvrName=a\nSvrIPAddr=1.1.1.1\nSvrVersion=1\nSvrType=HR-"
        "1\nSvrModel=NAS\nSvrMac=1025\n[WOL-0-SvrMac]\n";
    for (int j = 0; j < 1025; ++j) {
        // j is spread over the last two bytes: 1023 becomes 03-FF, the last one kept, and 1024
        // becomes 04-00, which is dropped.
        const wxString mac = wxString::Format(wxS("00-00-00-00-%02X-%02X"), j / 256, j % 256);
        many.Add(mac);
        file += std::to_string(j) + "=" + mac.utf8_string() + "\n";
    }
    EXPECT_EQ(many.Count(), 1024);
    WriteFile(file);
    CWOLDeviceInfoArray store(m_path);
    ASSERT_EQ(store.GetCount(), 1u);
    // The file claims 1025 and holds them all, but the loaded list stops at the array's capacity
    // and the device itself is still accepted.
    EXPECT_EQ(store.Item(0)->macs.Count(), 1024);
    EXPECT_EQ(store.Item(0)->macs.Item(1023), wxS("00-00-00-00-03-FF"));
}

TEST_F(WolStoreTest, RemoveDeletesOnlyAnOfflineEntry) {
    CWOLDeviceInfoArray store(m_path);
    store.AddOrUpdate(wxS("on"), wxS("1.1.1.1"), wxS("1"), wxS("HR-1"), wxS("NAS"),
                      Macs({"00-00-00-00-00-01"}), true, false);
    store.AddOrUpdate(wxS("off"), wxS("1.1.1.2"), wxS("1"), wxS("HR-1"), wxS("NAS"),
                      Macs({"00-00-00-00-00-02"}), false, false);
    // Both devices are written first, so that the counts read from the file below show which
    // Remove call saved.
    store.Save();

    store.Remove(Macs({"00-00-00-00-00-01"}), true);
    EXPECT_EQ(store.GetCount(), 2u);  // seen by the current search: stays
    // An address that matches no entry is passed over and does not stop the removal of the others.
    store.Remove(Macs({"00-00-00-00-00-02", "FF-FF-FF-FF-FF-FF"}), true);
    ASSERT_EQ(store.GetCount(), 1u);
    EXPECT_EQ(store.Item(0)->name, wxS("on"));
    EXPECT_EQ(ParseFile()["WOLInfo"]["Count"], "1");  // written at once

    // Remove spares online entries, so "on" can go only after its flag has been reset.
    store.ResetOnline();
    store.Remove(Macs({"00-00-00-00-00-01"}), false);
    EXPECT_EQ(store.GetCount(), 0u);
    EXPECT_EQ(ParseFile()["WOLInfo"]["Count"], "1");  // not saved without the flag
}

TEST_F(WolStoreTest, RemoveOfflineKeepsTheOnlineOnes) {
    CWOLDeviceInfoArray store(m_path);
    // Odd numbers are online, so d1 and d3 remain.
    for (int i = 0; i < 4; ++i)
        store.AddOrUpdate(wxString::Format(wxS("d%d"), i), wxS("1.1.1.1"), wxS("1"), wxS("HR-1"),
                          wxS("NAS"),
                          Macs({wxString::Format(wxS("00-00-00-00-00-0%d"), i).utf8_str().data()}),
                          i % 2 == 1, false);
    store.RemoveOffline(true);
    ASSERT_EQ(store.GetCount(), 2u);
    EXPECT_EQ(store.Item(0)->name, wxS("d1"));
    EXPECT_EQ(store.Item(1)->name, wxS("d3"));
    Ini ini = ParseFile();
    EXPECT_EQ(ini["WOLInfo"]["Count"], "2");
    // d3 was the fourth entry and is now written at index 1: the groups are numbered without gaps
    // after a removal.
    EXPECT_EQ(ini["WOL-1"]["SvrName"], "d3");
}

// Removed devices are forgotten by the lookup too: seen again, each is one new entry, and the
// ones kept are still found and updated in place.
TEST_F(WolStoreTest, DevicesRemovedThenSeenAgainAreOneEntryEach) {
    CWOLDeviceInfoArray store(m_path);
    // The last byte of the MAC comes from i, so calling add again with the same i means the same
    // device, whatever its name.
    auto add = [&store](int i, const wxString& name, bool online) {
        store.AddOrUpdate(name, wxS("1.1.1.1"), wxS("1"), wxS("HR-1"), wxS("NAS"),
                          Macs({wxString::Format(wxS("00-00-00-00-00-%02X"), i).utf8_str().data()}),
                          online, false);
    };
    for (int i = 0; i < 6; ++i) add(i, wxString::Format(wxS("d%d"), i), i % 3 == 0);
    store.RemoveOffline(false);                        // keeps d0 and d3
    store.Remove(Macs({"00-00-00-00-00-03"}), false);  // online: stays
    ASSERT_EQ(store.GetCount(), 2u);
    // Devices 0 and 3 are still there and are updated in place; 1, 2, 4 and 5 are appended in that
    // order, giving 0, 3, 1, 2, 4, 5.
    for (int i = 0; i < 6; ++i) add(i, wxString::Format(wxS("again%d"), i), true);
    ASSERT_EQ(store.GetCount(), 6u);
    EXPECT_EQ(store.Item(0)->name, wxS("again0"));  // updated where it stood
    EXPECT_EQ(store.Item(1)->name, wxS("again3"));
    EXPECT_EQ(store.Item(2)->name, wxS("again1"));  // new, at the end
    store.ResetOnline();
    // This takes out an entry from the middle, so the ones behind it move up. The device added
    // next must come last, at index 5, and must not be matched with the entry now standing at the
    // old position.
    store.Remove(Macs({"00-00-00-00-00-01"}), false);
    add(1, wxS("back"), false);
    ASSERT_EQ(store.GetCount(), 6u);
    EXPECT_EQ(store.Item(5)->name, wxS("back"));
}

TEST_F(WolStoreTest, OnlyRealChangesAreSaved) {
    CWOLDeviceInfoArray store(m_path);
    const StringArray macs = Macs({"00-00-00-00-00-01"});
    store.AddOrUpdate(wxS("a"), wxS("1.1.1.1"), wxS("1"), wxS("HR-1"), wxS("NAS"), macs, false,
                      true);
    const std::string before = ReadFile();
    ASSERT_FALSE(before.empty());
    // With the file deleted, any later save reveals itself by creating it again.
    wxRemoveFile(m_path);
    // Saving is requested here, but only the online flag differs, and that is not part of the
    // file.
    store.AddOrUpdate(wxS("a"), wxS("1.1.1.1"), wxS("1"), wxS("HR-1"), wxS("NAS"), macs, true,
                      true);
    EXPECT_TRUE(store.Item(0)->online);
    EXPECT_FALSE(wxFileExists(m_path));  // the online flag alone is not saved
    store.AddOrUpdate(wxS("a"), wxS("1.1.1.5"), wxS("1"), wxS("HR-1"), wxS("NAS"), macs, true,
                      false);
    // Here the address did change, but the save flag is false: the new value is in memory and the
    // file stays absent.
    EXPECT_FALSE(wxFileExists(m_path));
    EXPECT_EQ(store.Item(0)->ipAddress, wxS("1.1.1.5"));
    // A write at once needs both a changed text and the save flag.
    store.AddOrUpdate(wxS("a"), wxS("1.1.1.6"), wxS("1"), wxS("HR-1"), wxS("NAS"), macs, true,
                      true);
    EXPECT_EQ(ParseFile()["WOL-0"]["SvrIPAddr"], "1.1.1.6");
}

// The main dialog's store and the Wake-on-LAN dialog's store over one file, in the order the
// program uses them.
TEST_F(WolStoreTest, MainAndDialogStoresInSequence) {
    WriteFile("[WOLInfo]\nCount=2\n" +
              Device(0, "asleep", "1.1.1.2", "HR-1", "NAS", {"00-00-00-00-00-02"}) +
              Device(1, "gone", "1.1.1.3", "HR-1", "NAS", {"00-00-00-00-00-03"}));
    // A pointer is used so that the main store can be destroyed at a chosen moment, after the
    // dialog's store, as its last save comes then.
    auto main = std::make_unique<CWOLDeviceInfoArray>(m_path);
    main->ResetOnline();
    // The new device is added without saving, so the file still lists two and the dialog's store
    // cannot learn of it from there.
    main->AddOrUpdate(wxS("awake"), wxS("1.1.1.1"), wxS("1"), wxS("HR-1"), wxS("NAS"),
                      Macs({"00-00-00-00-00-01"}), true, false);
    {
        CWOLDeviceInfoArray dialog(m_path);  // loads the file: only the two stored devices
        EXPECT_EQ(dialog.GetCount(), 2u);
        // The devices known to the main store are merged into the dialog's. The two stored ones
        // match by MAC and "awake" is appended with its online flag, which the file could not have
        // supplied.
        CopyWolDevices(dialog, *main);
        ASSERT_EQ(dialog.GetCount(), 3u);
        EXPECT_TRUE(dialog.Item(2)->online);
        // Remove selected "gone": the main dialog's handler first, then the dialog's own store.
        const StringArray removed = dialog.Item(1)->macs;
        main->Remove(removed, true);
        // Both stores have to forget the device. If only the main one did, the dialog's destructor
        // would save its own list and write "gone" back into the file.
        dialog.Remove(removed, false);
        EXPECT_EQ(ParseFile()["WOLInfo"]["Count"], "2");
    }
    Ini ini = ParseFile();  // the dialog's store saved on destruction
    EXPECT_EQ(ini["WOLInfo"]["Count"], "2");
    EXPECT_EQ(ini["WOL-0"]["SvrName"], "asleep");
    EXPECT_EQ(ini["WOL-1"]["SvrName"], "awake");
    // Destroying the main store saves once more. The two lists agree by now, so the file must
    // still hold the same two devices.
    main.reset();
    CWOLDeviceInfoArray last(m_path);
    ASSERT_EQ(last.GetCount(), 2u);
    EXPECT_EQ(last.Item(0)->name, wxS("asleep"));
    EXPECT_EQ(last.Item(1)->name, wxS("awake"));
}

// Counts that are huge, negative or not numbers: loading visits only what exists and a save
// afterwards keeps every device the file held.
TEST_F(WolStoreTest, HostileCountsNeitherHangNorDropDevices) {
    const std::string devices = Device(0, "a", "1.1.1.1", "HR-1", "NAS", {"00-00-00-00-00-01"}) +
                                Device(1, "b", "1.1.1.2", "HR-1", "NAS", {"00-00-00-00-00-02"});
    struct Case {
        const char* count;
        size_t loaded;
    };
    // Only a plain count within reach limits loading: "1" gives one device and "0" none. Too
    // large, negative, empty or non-numeric values make the loader go by the device groups that
    // are really there, here two.
    const Case cases[] = {
        {"2147483647", 2}, {"99999999999999999999999", 2}, {"abc", 2}, {"-3", 2}, {"", 2}, {"1", 1},
        {"0", 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.count);
        WriteFile(std::string("[WOLInfo]\nCount=") + c.count + "\n" + devices);
        {
            CWOLDeviceInfoArray store(m_path);
            EXPECT_EQ(store.GetCount(), c.loaded);
        }
        Ini ini = ParseFile();
        EXPECT_EQ(ini["WOLInfo"]["Count"], std::to_string(c.loaded));
        // The file is read after the store's destructor has saved. With a count of 1 the second
        // device was never loaded, so its group is removed as surplus; with the unusable counts it
        // stays.
        EXPECT_EQ(ini.count("WOL-1"), c.loaded > 1 ? 1u : 0u);
    }
    // A missing Count line, and hostile MAC counts.
    WriteFile(devices);
    EXPECT_EQ(CWOLDeviceInfoArray(m_path).GetCount(), 2u);
    // The MAC count follows the same idea: a value that cannot be right does not hide the two keys
    // present, and a huge one does not make the loader try billions of keys.
    for (const char* m : {"2147483647", "-1", "x", "99999999999999999999"}) {
        SCOPED_TRACE(m);
        WriteFile(std::string("[WOLInfo]\nCount=1\n[WOL-0]\nSvrName=a\nSvrIPAddr=1.1.1."
                              "1\nSvrVersion=1\nSvrType=HR-1\n"
                              "SvrModel=NAS\nSvrMac=") +
                  m + "\n[WOL-0-SvrMac]\n0=00-00-00-00-00-01\n1=00-00-00-00-00-02\n");
        CWOLDeviceInfoArray store(m_path);
        ASSERT_EQ(store.GetCount(), 1u);
        EXPECT_EQ(store.Item(0)->macs.Count(), 2);
    }
}

TEST_F(WolStoreTest, SurplusGroupsGoAlsoAfterAHugeOldCount) {
    WriteFile("[WOLInfo]\nCount=2147483647\n" +
              Device(0, "a", "1.1.1.1", "HR-1", "", {"00-00-00-00-00-01"}) +
              Device(7, "b", "1.1.1.2", "HR-1", "NAS", {"00-00-00-00-00-02"}) +
              "[WOL-01]\nSvrName=not ours\n");
    { CWOLDeviceInfoArray store(m_path); }
    Ini ini = ParseFile();
    EXPECT_EQ(ini["WOLInfo"]["Count"], "1");
    // Device 0 has an empty SvrModel and is skipped, so "b" moves from index 7 to 0. Its old
    // groups lie far beyond the new count of 1, so the clean-up has to go by the groups present
    // and not by counting up to the old number.
    EXPECT_EQ(ini["WOL-0"]["SvrName"], "b");
    EXPECT_EQ(ini.count("WOL-7"), 0u);
    EXPECT_EQ(ini.count("WOL-7-SvrMac"), 0u);
    EXPECT_EQ(ini.count("WOL-01"), 1u);  // not a group name the store writes: left alone
}

TEST_F(WolStoreTest, DeviceTextsCannotBreakTheFile) {
    {
        CWOLDeviceInfoArray store(m_path);
        // Written as it stands, this name would end its line and open a group of its own. Line
        // breaks are turned into spaces, while control characters and blanks at the end are
        // dropped.
        store.AddOrUpdate(wxS("evil\n[WOL-5]\nSvrName=x\r"), wxS("1.1.1.1\t"), wxS("1\x01"),
                          wxS("HR-1"), wxS("NAS"), Macs({"00-00-00-00-00-01"}), true, false);
        store.AddOrUpdate(wxString::FromUTF8("Bürö \xE2\x80\xA8 NAS"), wxS("1.1.1.2"), wxS("1"),
                          wxS("HR-1"), wxS("NAS"), Macs({"00-00-00-00-00-02"}), true, false);
    }
    Ini ini = ParseFile();
    // One WOLInfo group plus two for each device; an injected WOL-5 would be the sixth.
    EXPECT_EQ(ini.size(), 5u);
    EXPECT_EQ(ini["WOL-0"]["SvrName"], "evil [WOL-5] SvrName=x");
    EXPECT_EQ(ini["WOL-0"]["SvrIPAddr"], "1.1.1.1");
    EXPECT_EQ(ini["WOL-0"]["SvrVersion"], "1");
    CWOLDeviceInfoArray again(m_path);
    ASSERT_EQ(again.GetCount(), 2u);
    EXPECT_EQ(again.Item(0)->name, wxS("evil [WOL-5] SvrName=x"));
    // U+2028 is a line separator outside ASCII and is replaced by a space as well. With the spaces
    // on both sides of it that makes three.
    EXPECT_EQ(again.Item(1)->name, wxString::FromUTF8("Bürö   NAS"));
}

TEST_F(WolStoreTest, ValuesAreReadAsTheyStand) {
    {
        CWOLDeviceInfoArray store(m_path);
        // Dollar names, a backslash and quotes are what an ini reader may expand, unescape or
        // strip. Each must return unchanged, or a device's texts would differ after a restart and
        // depend on the environment.
        store.AddOrUpdate(wxS("$HOME"), wxS("${PATH}"), wxS("1\\2"), wxS("HR-1"), wxS("\"NAS\""),
                          Macs({"00-00-00-00-00-01"}), true, false);
    }
    EXPECT_EQ(ParseFile()["WOL-0"]["SvrName"], "$HOME");
    CWOLDeviceInfoArray again(m_path);
    ASSERT_EQ(again.GetCount(), 1u);
    EXPECT_EQ(again.Item(0)->name, wxS("$HOME"));
    EXPECT_EQ(again.Item(0)->ipAddress, wxS("${PATH}"));
    EXPECT_EQ(again.Item(0)->version, wxS("1\\2"));
    EXPECT_EQ(again.Item(0)->serverType, wxS("\"NAS\""));
}

// A damaged file: a broken group line, a key twice, a key without a name. What the store
// loads from it, it must load again after saving.
TEST_F(WolStoreTest, SavedDamagedFileLoadsBackTheSameDevices) {
    WriteFile("[WOLInfo]\nCount=2\n=004-55\n" +
              Device(0, "alpha", "10.0.0.2", "HR-4200", "NAS", {"00-1A-2B-3C-4D-5E"}) +
              "[WOLodel=NAS\nSvrMac=2\n[WOL-0-SvrMac]\n1=00-1A-2B-3C-4D-5F\n" +
              Device(1, "beta", "10.0.0.3", "HR-2", "NAS", {"00-11-22-33-44-55"}) +
              "0=]\n0=00-1A-2B-3M55\n");
    std::vector<wxString> names;
    {
        CWOLDeviceInfoArray store(m_path);
        // The texts are gathered only to prove that something was loaded. Two empty stores would
        // otherwise agree with each other and pass.
        for (size_t i = 0; i < store.GetCount(); ++i)
            names.push_back(store.Item(i)->name + wxS(" ") + store.Item(i)->macs.Join(wxS(",")));
        EXPECT_TRUE(store.Save());
        CWOLDeviceInfoArray reloaded(m_path);
        // This has to stop the test on a difference, since the loop uses the first store's count
        // as index and Item gives null past the end.
        ASSERT_EQ(reloaded.GetCount(), store.GetCount());
        for (size_t i = 0; i < store.GetCount(); ++i) {
            EXPECT_EQ(reloaded.Item(i)->name, store.Item(i)->name);
            EXPECT_EQ(reloaded.Item(i)->macs, store.Item(i)->macs);
        }
    }
    EXPECT_FALSE(names.empty());
    // No file with the ".new" ending may remain next to the real one once saving is done.
    EXPECT_FALSE(wxFileExists(m_path + wxS(".new")));
}

TEST_F(WolStoreTest, SaveKeepsWhatIsNotTheStoresOwn) {
    WriteFile("top=1\n[WOLInfo]\nCount=1\nLastMac=00-11-22-33-44-55\nNote=kept\n" +
              Device(0, "a", "1.1.1.1", "HR-1", "NAS", {"00-00-00-00-00-01"}) +
              "[Other]\nkey=value\n[Other/Sub]\nx=y\n");
    { CWOLDeviceInfoArray store(m_path); }
    // In the WOLInfo group only Count is the store's; other keys there, keys above the first group
    // and unrelated groups, including one with a slash in its name, have to pass through a load
    // and save unchanged.
    Ini ini = ParseFile();
    EXPECT_EQ(ini[""]["top"], "1");
    EXPECT_EQ(ini["WOLInfo"]["LastMac"], "00-11-22-33-44-55");
    EXPECT_EQ(ini["WOLInfo"]["Note"], "kept");
    EXPECT_EQ(ini["WOLInfo"]["Count"], "1");
    EXPECT_EQ(ini["Other"]["key"], "value");
    EXPECT_EQ(ini["Other/Sub"]["x"], "y");
    EXPECT_EQ(ini["WOL-0"]["SvrName"], "a");
}

TEST_F(WolStoreTest, OnlyWellFormedMacsAreStoredOrLoaded) {
    CWOLDeviceInfoArray store(m_path);
    // The four texts are one pair short, separated by colons, not hexadecimal, and followed by a
    // line break.
    store.AddOrUpdate(
        wxS("bad"), wxS("1.1.1.1"), wxS("1"), wxS("HR-1"), wxS("NAS"),
        Macs({"00-00-00-00-00", "00:00:00:00:00:01", "0G-00-00-00-00-01", "00-00-00-00-00-01\n"}),
        true, false);
    EXPECT_EQ(store.GetCount(), 0u);  // no MAC the loader would take back: not stored
    store.AddOrUpdate(wxS("mixed"), wxS("1.1.1.1"), wxS("1"), wxS("HR-1"), wxS("NAS"),
                      Macs({"bogus", "aa-bb-cc-dd-ee-ff", "00-11-22-33-44-55"}), false, false);
    ASSERT_EQ(store.GetCount(), 1u);
    // Malformed texts are left out and the order of the rest is kept, so the first good address
    // becomes the entry's first MAC, the one later updates are matched by.
    EXPECT_EQ(store.Item(0)->macs, Macs({"aa-bb-cc-dd-ee-ff", "00-11-22-33-44-55"}));

    // An update that the loader would drop keeps the stored texts and only takes the flag.
    store.AddOrUpdate(wxS("mixed"), wxS("1.1.1.1"), wxString(), wxS("HR-1"), wxS("NAS"),
                      Macs({"aa-bb-cc-dd-ee-ff"}), true, true);
    // The empty version would make the loader skip the group, so the stored texts and both MACs
    // stay. The device was nevertheless seen, and therefore counts as online.
    EXPECT_TRUE(store.Item(0)->online);
    EXPECT_EQ(store.Item(0)->version, wxS("1"));
    EXPECT_EQ(store.Item(0)->macs.Count(), 2);

    WriteFile("[WOLInfo]\nCount=1\n" + Device(0, "a", "1.1.1.1", "HR-1", "NAS",
                                              {"junk", "00-00-00-00-00-09", "00-00-00-00-00-0"}));
    CWOLDeviceInfoArray loaded(m_path);
    ASSERT_EQ(loaded.GetCount(), 1u);
    // SvrMac is 3 here; the first text is no address and the last lacks a digit. One good address
    // is enough to keep the device.
    EXPECT_EQ(loaded.Item(0)->macs, Macs({"00-00-00-00-00-09"}));
}

TEST_F(WolStoreTest, MissingOrUnreadableFileGivesAnEmptyStore) {
    // The folder does not exist either, so this covers a path that cannot be opened at all, while
    // the second store reads a file with no usable group.
    CWOLDeviceInfoArray none(wxString::FromUTF8(m_dir + "/absent/WOL.ini"));
    EXPECT_EQ(none.GetCount(), 0u);
    WriteFile("garbage without groups\n=\n[\n[WOL-0\nSvrName\n");
    CWOLDeviceInfoArray junk(m_path);
    EXPECT_EQ(junk.GetCount(), 0u);
}

TEST_F(WolStoreTest, LastMacValueAndItsCheck) {
    WriteFile("[WOLInfo]\nCount=0\nLastMac=00-11-22-33-44-55\n");
    wxString v = wxS("unchanged");
    EXPECT_TRUE(ReadWolValue(m_path, wxS("/WOLInfo/Absent"), v));
    // An absent key returns true and leaves the variable alone. Set a default before the call, and
    // do not take the result as proof that the key exists.
    EXPECT_EQ(v, wxS("unchanged"));
    EXPECT_TRUE(ReadWolValue(m_path, wxS("/WOLInfo/LastMac"), v));
    EXPECT_EQ(v, wxS("00-11-22-33-44-55"));
    EXPECT_TRUE(WriteWolValue(m_path, wxS("/WOLInfo/LastMac"), wxS("00-11-22-33-44-66\n[x]")));
    // The line break is flattened to a space on writing, so "[x]" stays part of the value and does
    // not begin a new group.
    EXPECT_EQ(ParseFile()["WOLInfo"]["LastMac"], "00-11-22-33-44-66 [x]");

    struct Case {
        const char* text;
        bool ok;
    };
    // Addresses have to be joined by a comma with an address after it. A trailing separator is
    // refused here, although SplitAddressList tolerates ", " at the end, and an empty text is not
    // a list.
    const Case cases[] = {{"00-11-22-33-44-55", true},
                          {"00-11-22-33-44-55, aa-bb-cc-dd-ee-ff", true},
                          {"", false},
                          {"00-11-22-33-44", false},
                          {"00-11-22-33-44-55,", false},
                          {"00-11-22-33-44-55, ", false},
                          {"00-11-22-33-44-55;aa-bb-cc-dd-ee-ff", false},
                          {"ZZ-11-22-33-44-55", false}};
    for (const Case& c : cases)
        EXPECT_EQ(wol::IsMacListText(wxString::FromUTF8(c.text)), c.ok) << c.text;
}

}  // namespace
}  // namespace tavori::test
