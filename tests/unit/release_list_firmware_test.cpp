// The firmware release list read from fixture documents.
#include <gtest/gtest.h>

#include <wx/mstream.h>
#include <wx/wfstream.h>

#include "FirmwareReleaseList.h"

namespace tavori::test {
namespace {

// Puts fixture files and in-memory text through the list's Load, then asks for the result by
// position, by model name and by count. The list comes from GetInstance, so these cases share one
// object and the fixture empties it around each of them. Load's result tells whether a body was
// taken: an accepted body adds its entries behind those already held, and a refused one leaves the
// list as it was. The expected names and counts follow from the documents in this directory.
const std::string kDataDir = TAVORI_SOURCE_DIR "/tests/data/release/";

class FirmwareListTest : public testing::Test {
protected:
    // GoogleTest makes a new fixture object per case, but the list behind the pointer stays the
    // same. Clearing first gives an empty start even if code outside this fixture filled it.
    void SetUp() override { list->Clear(); }
    void TearDown() override { list->Clear(); }

    bool LoadFile(const std::string& name) {
        wxFileInputStream in(kDataDir + name);
        EXPECT_TRUE(in.IsOk()) << name;
        return list->Load(in);
    }
    bool LoadText(const std::string& text) {
        wxMemoryInputStream in(text.data(), text.size());
        return list->Load(in);
    }

    CFirmwareReleaseList* list = CFirmwareReleaseList::GetInstance();
};

TEST_F(FirmwareListTest, ReadsStorageAndKlqGroupsInDocumentOrder) {
    ASSERT_TRUE(LoadFile("firmware_groups.xml"));
    EXPECT_TRUE(list->IsLoaded());
    ASSERT_EQ(list->GetCount(), 3u);
    EXPECT_EQ(list->GetAt(0)->modelName, "NS-220");
    EXPECT_EQ(list->GetAt(1)->modelName, "NS-420");
    EXPECT_EQ(list->GetAt(2)->modelName, "NV-800");
    EXPECT_EQ(list->GetAt(3), nullptr);
    // A group of another name and a non-"model" child of a group give nothing.
    EXPECT_EQ(list->FindByModel("MP-100"), nullptr);
    EXPECT_EQ(list->FindByModel("NOT-A-MODEL"), nullptr);
}

TEST_F(FirmwareListTest, FillsEveryFieldAndKeepsOnlyUsableAddresses) {
    ASSERT_TRUE(LoadFile("firmware_groups.xml"));
    const FirmwareReleaseEntry* e = list->FindByModel("NS-220");
    ASSERT_NE(e, nullptr);
    EXPECT_EQ(e->productName, "Ravlo Storage 2");
    EXPECT_EQ(e->internalModelName, "KS22");
    EXPECT_EQ(e->version, "3.2.1");
    EXPECT_EQ(e->buildNumber, "0512");
    EXPECT_EQ(e->severity, 2);
    EXPECT_EQ(e->pubDate, "2026-05-12");
    // Two usable addresses in document order, the second trimmed; ftp:, javascript: and a
    // URL without a host are not handed on.
    ASSERT_EQ(e->downloadURLs.size(), 2u);
    EXPECT_EQ(e->downloadURLs[0], "http://download.ravlo.example/fw/NS-220_3.2.1.zip");
    EXPECT_EQ(e->downloadURLs[1], "https://mirror.ravlo.example:8443/fw/NS-220_3.2.1.zip");

    const FirmwareReleaseEntry* klq = list->FindByModel("NV-800");
    ASSERT_NE(klq, nullptr);
    EXPECT_EQ(klq->severity, 1);
    ASSERT_EQ(klq->downloadURLs.size(), 1u);
}

TEST_F(FirmwareListTest, RepeatedElementsKeepTheLastAndAttributesAreIgnored) {
    ASSERT_TRUE(LoadFile("firmware_groups.xml"));
    const FirmwareReleaseEntry* e = list->FindByModel("NS-420");
    ASSERT_NE(e, nullptr);  // found although its modelName element carries an attribute
    EXPECT_EQ(e->productName, "Ravlo Storage 4");
    EXPECT_EQ(e->version, "3.2.0");
    EXPECT_EQ(e->buildNumber, "0401");
    EXPECT_EQ(e->severity, 0);  // "not a number"; the attribute severity="7" is not read
    EXPECT_TRUE(e->pubDate.empty());
    EXPECT_TRUE(e->downloadURLs.empty());
}

TEST_F(FirmwareListTest, FindByModelIsExact) {
    ASSERT_TRUE(LoadFile("firmware_groups.xml"));
    struct Case {
        const char* key;
        bool found;
    } cases[] = {
        {"NS-220", true},   {"ns-220", false}, {"NS-22", false}, {"NS-2200", false},
        {" NS-220", false}, {"", false},       {"NV-800", true},
    };
    for (const Case& c : cases)
        EXPECT_EQ(list->FindByModel(c.key) != nullptr, c.found) << "'" << c.key << "'";
}

TEST_F(FirmwareListTest, DocumentsThatAreNotListsLeaveItNotLoaded) {
    EXPECT_EQ(list->FindByModel("NS-220"), nullptr);
    EXPECT_EQ(list->GetAt(0), nullptr);
    EXPECT_FALSE(LoadFile("wrong_root.xml"));
    EXPECT_FALSE(LoadFile("not_xml.html"));
    EXPECT_FALSE(LoadText(""));
    EXPECT_FALSE(LoadText("<docRoot><storage><model><modelName>NS-220"));  // cut off
    EXPECT_FALSE(list->IsLoaded());
    EXPECT_EQ(list->GetCount(), 0u);
    EXPECT_EQ(list->FindByModel("NS-220"), nullptr);
}

TEST_F(FirmwareListTest, EntityDeclarationsAndOversizeBodiesAreRefused) {
    // Nested entities would let a small body expand without bound.
    EXPECT_FALSE(
        LoadText("<?xml version=\"1.0\"?><!DOCTYPE docRoot [<!ENTITY a \"aaaaaaaaaa\">"
                 "<!ENTITY b \"&a;&a;&a;&a;&a;&a;&a;&a;&a;&a;\">]>"
                 "<docRoot><storage><model><modelName>&b;</modelName></model></storage>"
                 "</docRoot>"));
    std::string big = "<?xml version=\"1.0\"?><docRoot><storage>";
    while (big.size() <= 4u * 1024u * 1024u) big += "<model><modelName>NS-220</modelName></model>";
    big += "</storage></docRoot>";
    EXPECT_FALSE(LoadText(big));
    EXPECT_FALSE(list->IsLoaded());
    // A document type line alone is fine.
    EXPECT_TRUE(
        LoadText("<?xml version=\"1.0\"?><!DOCTYPE docRoot><docRoot><storage><model>"
                 "<modelName>NS-220</modelName></model></storage></docRoot>"));
    EXPECT_NE(list->FindByModel("NS-220"), nullptr);
}

TEST_F(FirmwareListTest, EmptyDocRootIsALoadedEmptyList) {
    ASSERT_TRUE(LoadText("<?xml version=\"1.0\"?><docRoot/>"));
    EXPECT_TRUE(list->IsLoaded());
    EXPECT_EQ(list->GetCount(), 0u);
    EXPECT_EQ(list->GetAt(0), nullptr);
}

TEST_F(FirmwareListTest, LaterLoadsAppendAndABadOneChangesNothing) {
    ASSERT_TRUE(LoadFile("firmware_groups.xml"));
    EXPECT_FALSE(LoadFile("not_xml.html"));
    EXPECT_TRUE(list->IsLoaded());
    EXPECT_EQ(list->GetCount(), 3u);

    ASSERT_TRUE(LoadFile("firmware_second.xml"));
    EXPECT_EQ(list->GetCount(), 5u);
    // The first load's entry is found first.
    ASSERT_NE(list->FindByModel("NS-220"), nullptr);
    EXPECT_EQ(list->FindByModel("NS-220")->version, "3.2.1");
    ASSERT_NE(list->FindByModel("NS-120"), nullptr);
    EXPECT_EQ(list->FindByModel("NS-120")->version, "2.0.0");
}

TEST_F(FirmwareListTest, WritesEachModelNameToStandardOutput) {
    testing::internal::CaptureStdout();
    ASSERT_TRUE(LoadFile("firmware_second.xml"));
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "###### NS-220 ############ NS-120 ######");
}

TEST_F(FirmwareListTest, NonAsciiTextsArriveAsUnicode) {
    ASSERT_TRUE(
        LoadText("<?xml version=\"1.0\" encoding=\"UTF-8\"?><docRoot><storage><model>"
                 "<productName>Sp\xC3\xA9"
                 "cial \xE2\x84\xA2</productName>"
                 "<modelName>NS-\xC3\x9C</modelName></model></storage></docRoot>"));
    const FirmwareReleaseEntry* e = list->FindByModel(wxString::FromUTF8("NS-\xC3\x9C"));
    ASSERT_NE(e, nullptr);
    EXPECT_EQ(e->productName, wxString::FromUTF8("Sp\xC3\xA9"
                                                 "cial \xE2\x84\xA2"));
}

}  // namespace
}  // namespace tavori::test
