// The address box's formatting and completion, driven like a text box: each key replaces the
// selection (or goes in at the insertion point) and the returned update is applied.
#include <gtest/gtest.h>

#include "MacEntry.h"

namespace tavori::test {
namespace {

struct Box {
    wxString text;
    long from = 0, to = 0;  // selection; from == to is the insertion point
    bool wake = false;

    void Apply(const MacEntry::Update& u) {
        if (u.setText) {
            text = u.text;
            from = to = static_cast<long>(text.length());
        }
        if (u.wake == MacEntry::Wake::Enable) wake = true;
        if (u.wake == MacEntry::Wake::Disable) wake = false;
        if (u.caret == MacEntry::Caret::Select) {
            from = u.from;
            to = u.to;
        }
        if (u.caret == MacEntry::Caret::Insertion) from = to = u.from;
    }
};

class Typist {
public:
    explicit Typist(std::vector<wxString> stored = {}) : m_stored(std::move(stored)) {}
    // Types `keys` one by one at the caret; returns the wake state after each key.
    std::vector<bool> Type(const wxString& keys) {
        std::vector<bool> states;
        for (wxUniChar c : keys) {
            box.text = box.text.Left(box.from) + wxString(c) + box.text.Mid(box.to);
            box.from = box.to = box.from + 1;
            box.Apply(entry.OnTextChanged(box.text, true, m_stored));
            states.push_back(box.wake);
        }
        return states;
    }
    void Paste(const wxString& text) {
        box.text = box.text.Left(box.from) + text + box.text.Mid(box.to);
        box.from = box.to = box.from + static_cast<long>(text.length());
        box.Apply(entry.OnTextChanged(box.text, true, m_stored));
    }
    void Backspace() {
        if (box.from == box.to && box.from > 0) --box.from;
        box.text = box.text.Left(box.from) + box.text.Mid(box.to);
        box.to = box.from;
        box.Apply(entry.OnTextChanged(box.text, true, m_stored));
    }
    MacEntry entry;
    Box box;

private:
    std::vector<wxString> m_stored;
};

TEST(MacEntryTest, TypingTwelveDigitsFormatsAndEnablesWakeAtTheEnd) {
    Typist t;
    const std::vector<bool> wake = t.Type(wxS("1a2b3c4d5e6f"));
    EXPECT_EQ(t.box.text, wxS("1A-2B-3C-4D-5E-6F"));
    for (size_t i = 0; i + 1 < wake.size(); ++i) EXPECT_FALSE(wake[i]) << "after key " << i;
    EXPECT_TRUE(wake.back());
}

TEST(MacEntryTest, KeysThatDoNotFit) {
    struct Case {
        const char* keys;
        const char* box;
    };
    const Case cases[] = {
        {"1ag", "1A-"},                          // a non-hex letter is dropped
        {"1a-", "1A-"},                          // a dash where a digit is due
        {"1a2b3c4d5e6f7", "1A-2B-3C-4D-5E-6F"},  // an 18th character is cut
        {" 1", "1"},                             // a typed blank is refused
        {"ab:cd", "AB-CD-"},
    };
    for (const Case& c : cases) {
        Typist t;
        t.Type(wxString::FromUTF8(c.keys));
        EXPECT_EQ(t.box.text, wxString::FromUTF8(c.box)) << c.keys;
    }
}

TEST(MacEntryTest, DeletingTheAutomaticDashAndTypingOnPutsItBack) {
    Typist t;
    t.Type(wxS("1a"));
    ASSERT_EQ(t.box.text, wxS("1A-"));
    t.Backspace();
    EXPECT_EQ(t.box.text, wxS("1A"));
    EXPECT_FALSE(t.box.wake);
    t.Type(wxS("2"));
    EXPECT_EQ(t.box.text, wxS("1A-2"));
    t.Type(wxS("-"));  // a dash typed by hand is still dropped
    EXPECT_EQ(t.box.text, wxS("1A-2"));
}

TEST(MacEntryTest, PastedTexts) {
    struct Case {
        const char* paste;
        const char* box;
        bool wake;
    };
    const Case cases[] = {
        {"1A-2B-3C-4D-5E-6F", "1A-2B-3C-4D-5E-6F", true},
        {"1a-2b-3c-4d-5e-6f", "1A-2B-3C-4D-5E-6F", true},
        {"1A-2B-3C-4D-5E-6F-77", "1A-2B-3C-4D-5E-6F", true},  // 20 characters: the first 17 stay
        {"1a-2b-3c-4d-5e-6f-7", "1",
         false},  // cut texts are not upper-cased: the walk stops at 'a'
        {" 1A-2B-3C-4D-5E-6F", " 1A", false},  // a leading blank shifts every pair off its place
        {"1A:2B", "1A", false},
        {"xyz", "", false},
    };
    for (const Case& c : cases) {
        Typist t;
        t.Paste(wxString::FromUTF8(c.paste));
        EXPECT_EQ(t.box.text, wxString::FromUTF8(c.box)) << c.paste;
        EXPECT_EQ(t.box.wake, c.wake) << c.paste;
    }
}

TEST(MacEntryTest, CompletionFromAStoredMac) {
    Typist t({wxS("00-11-22-33-44-55"), wxS("1A-2B-3C-4D-5E-6F"), wxS("1A-2B-99-99-99-99")});
    t.Type(wxS("1a"));
    EXPECT_EQ(t.box.text, wxS("1A-2B-3C-4D-5E-6F"));
    EXPECT_EQ(t.box.from, 3);  // the completed part is selected
    EXPECT_EQ(t.box.to, 17);
    EXPECT_FALSE(t.box.wake);
    // Typing on replaces the selection and completes again.
    t.Type(wxS("2b9"));
    EXPECT_EQ(t.box.text, wxS("1A-2B-99-99-99-99"));
    EXPECT_EQ(t.box.from, 7);
    EXPECT_FALSE(t.box.wake);
    // No stored MAC begins so: the insertion point goes behind the typed text.
    Typist u({wxS("00-11-22-33-44-55")});
    u.Type(wxS("ff"));
    EXPECT_EQ(u.box.text, wxS("FF-"));
    EXPECT_EQ(u.box.from, 3);
    EXPECT_EQ(u.box.to, 3);
    // Completion compares exactly: a stored lower-case MAC is not offered.
    Typist v({wxS("aa-bb-cc-dd-ee-ff")});
    v.Type(wxS("aa"));
    EXPECT_EQ(v.box.text, wxS("AA-"));
}

TEST(MacEntryTest, ShrinkingNeverCompletes) {
    Typist t({wxS("1A-2B-3C-4D-5E-6F")});
    t.Type(wxS("1a"));
    t.Backspace();  // removes the selected completion
    EXPECT_EQ(t.box.text, wxS("1A-"));
    EXPECT_FALSE(t.box.wake);
}

TEST(MacEntryTest, ProgramWritesAreIgnoredOnce) {
    MacEntry e;
    e.PutText(wxS("00-11-22-33-44-55, 66-77-88-99-AA-BB"));
    EXPECT_TRUE(e.Suppressed());
    MacEntry::Update u = e.OnTextChanged(wxS("00-11-22-33-44-55, 66-77-88-99-AA-BB"), true, {});
    EXPECT_FALSE(u.setText);
    EXPECT_EQ(u.wake, MacEntry::Wake::Keep);
    EXPECT_FALSE(e.Suppressed());
    EXPECT_EQ(e.Previous(), wxS("00-11-22-33-44-55, 66-77-88-99-AA-BB"));
    // A change the control does not mark as the user's is ignored too.
    u = e.OnTextChanged(wxS("zz"), false, {});
    EXPECT_FALSE(u.setText);
    EXPECT_EQ(e.Current(), wxS("00-11-22-33-44-55, 66-77-88-99-AA-BB"));
}

TEST(MacEntryTest, AllowedCharactersByPosition) {
    EXPECT_TRUE(MacEntry::IsAllowedAt('-', 2));
    EXPECT_FALSE(MacEntry::IsAllowedAt('-', 3));
    EXPECT_TRUE(MacEntry::IsAllowedAt(' ', 0));
    EXPECT_TRUE(MacEntry::IsAllowedAt(' ', 19));
    EXPECT_FALSE(MacEntry::IsAllowedAt(' ', 18));
    EXPECT_TRUE(MacEntry::IsAllowedAt(',', 18));
    EXPECT_FALSE(MacEntry::IsAllowedAt('a', 0));
    EXPECT_TRUE(MacEntry::IsAllowedAt('F', 0));
}

}  // namespace
}  // namespace tavori::test
