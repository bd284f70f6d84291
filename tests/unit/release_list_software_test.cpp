// The software release list: which entries are kept, and the update decision.
#include <gtest/gtest.h>

#include <wx/mstream.h>
#include <wx/wfstream.h>

#include "BundleVersion.h"
#include "SoftwareReleaseList.h"

namespace tavori::test {
namespace {

const std::string kDataDir = TAVORI_SOURCE_DIR "/tests/data/release/";

class SoftwareListTest : public testing::Test {
protected:
    void SetUp() override { list->Clear(); }
    void TearDown() override {
        list->Clear();
        SetBundleVersion(nullptr, nullptr);
    }

    bool LoadFile(const std::string& name) {
        wxFileInputStream in(kDataDir + name);
        EXPECT_TRUE(in.IsOk()) << name;
        return list->Load(in);
    }

    CSoftwareReleaseList* list = CSoftwareReleaseList::GetInstance();
};

TEST_F(SoftwareListTest, KeepsOnlyTavoriForTheMac) {
    ASSERT_TRUE(LoadFile("software_list.xml"));
    EXPECT_TRUE(list->IsLoaded());
    // Kept: the first application (its second platform is the Mac one) and the one in the
    // second "utility". Not kept: Windows only, another product, a platform whose first
    // child is not "Mac", a product name in other case, an application outside "utility".
    ASSERT_EQ(list->GetCount(), 2u);
    EXPECT_EQ(list->GetAt(0)->version, "3.3.0");
    EXPECT_EQ(list->GetAt(1)->version, "3.2.5");
    EXPECT_EQ(list->GetAt(2), nullptr);
}

TEST_F(SoftwareListTest, FillsTheFieldsFromTheMacPlatform) {
    ASSERT_TRUE(LoadFile("software_list.xml"));
    const SoftwareReleaseEntry* e = list->GetAt(0);
    ASSERT_NE(e, nullptr);
    EXPECT_EQ(e->applicationName, "Tavori");
    EXPECT_EQ(e->productName, "Device Tavori");
    EXPECT_EQ(e->internalProductName, "TAVORI");
    EXPECT_EQ(e->platformName, "Mac");
    EXPECT_EQ(e->version, "3.3.0");  // not the Windows platform's 9.0.0
    EXPECT_EQ(e->buildNumber, "20270105");
    EXPECT_EQ(e->releaseDate, "2027-01-05");
    // Trimmed, the file: address dropped, the Windows address never read.
    ASSERT_EQ(e->downloadURLs.size(), 2u);
    EXPECT_EQ(e->downloadURLs[0], "http://update.ravlo.example/mac/Tavori-3.3.0.dmg");
    EXPECT_EQ(e->downloadURLs[1], "https://mirror.ravlo.example/mac/Tavori-3.3.0.dmg");
}

TEST_F(SoftwareListTest, ClearAndBadDocumentsLeaveItNotLoaded) {
    ASSERT_TRUE(LoadFile("software_list.xml"));
    list->Clear();
    EXPECT_FALSE(list->IsLoaded());
    EXPECT_EQ(list->GetCount(), 0u);
    EXPECT_EQ(list->GetAt(0), nullptr);
    EXPECT_FALSE(LoadFile("wrong_root.xml"));
    EXPECT_FALSE(LoadFile("not_xml.html"));
    EXPECT_FALSE(list->IsLoaded());
    EXPECT_FALSE(list->IsNewerVersion());
}

TEST_F(SoftwareListTest, IsNewerVersionComparesTheFirstEntryWithTheRunningTavori) {
    EXPECT_FALSE(list->IsNewerVersion());        // no entry
    ASSERT_TRUE(LoadFile("software_list.xml"));  // first entry 3.3.0, build 20270105
    struct Case {
        const char* shortVersion;
        const char* buildDate;
        bool newer;
    } cases[] = {
        {"3.3.0", "20270104", true}, {"3.3.0", "20270105", false}, {"3.3.0", "20270106", false},
        {"3.2.9", "29991231", true}, {"3.10.0", "0", false},       {"3.3", "99999999", true},
    };
    for (const Case& c : cases) {
        SetBundleVersion(c.shortVersion, c.buildDate);
        EXPECT_EQ(list->IsNewerVersion(), c.newer) << c.shortVersion << "." << c.buildDate;
    }
}

}  // namespace
}  // namespace tavori::test
