// The owner-drawn bitmap button and its resource handler: the parameters of a resource node
// read back, the state pictures as they appear on the screen (normal, hover, disabled), the
// white label, the best size, and the button event of a real click.
#include <gtest/gtest.h>

#include <wx/dcmemory.h>
#include <wx/filename.h>
#include <wx/frame.h>
#include <wx/panel.h>
#include <wx/sizer.h>
#include <wx/stdpaths.h>
#include <wx/uiaction.h>
#include <wx/xrc/xmlres.h>

#include <fstream>

#include "ControlLookup.h"
#include "GuiTestSupport.h"
#include "GuiXrcInventory.h"
#include "ZBitmapButton.h"
#include "ZBitmapButtonXmlHandler.h"

namespace tavori::test {
namespace {

// Builds buttons from a resource text and checks them through their getters and through pixels
// captured from the screen. The suite writes single-colour pictures and the resource file into a
// temporary directory and loads them once; SetUp then creates a new panel in a shown frame for
// each test. Every state picture has its own colour, so one pixel at PictureCentre tells which
// picture was drawn. Simulated pointer and key input takes effect only while events are pumped, so
// a test pumps before it looks at the result.
const wxColour kRed(220, 30, 30), kGreen(30, 200, 60), kBlue(30, 60, 220);
const wxColour kYellow(230, 230, 20), kCyan(20, 220, 220), kWideGrey(120, 120, 120);
const wxColour kBackground(40, 40, 40);

// IDC_FULL has a picture for every state, IDC_PLAIN only the normal one, IDC_NONE none, and
// IDC_TINY asks for less room than its picture needs. The picture names are relative to the
// resource file, so the pictures must lie in the same directory.
const char* kResource = R"(<?xml version="1.0" encoding="UTF-8"?>
<resource xmlns="http://www.wxwidgets.org/wxxrc" version="2.5.3.0">
  <object class="wxPanel" name="TEST_ZBUTTONS">
    <object class="ZBitmapButton" name="IDC_FULL">
      <pos>10,10</pos>
      <bitmap>red.png</bitmap>
      <hover>green.png</hover>
      <disabled>blue.png</disabled>
      <selected>yellow.png</selected>
      <focus>cyan.png</focus>
      <margin>6,5</margin>
      <label>Connect</label>
      <style>wxBU_AUTODRAW</style>
      <default>1</default>
    </object>
    <object class="ZBitmapButton" name="IDC_PLAIN">
      <pos>150,10</pos>
      <bitmap>red.png</bitmap>
      <label>Go</label>
      <style>wxBU_EXACTFIT</style>
    </object>
    <object class="ZBitmapButton" name="IDC_NONE">
      <pos>250,10</pos>
      <label>Nothing</label>
    </object>
    <object class="ZBitmapButton" name="IDC_TINY">
      <pos>10,150</pos>
      <size>5,5</size>
      <bitmap>red.png</bitmap>
      <label>Small</label>
    </object>
  </object>
</resource>
)";

void SavePicture(const wxString& path, const wxColour& colour, int w, int h) {
    wxImage image(w, h);
    image.SetRGB(wxRect(0, 0, w, h), colour.Red(), colour.Green(), colour.Blue());
    // ASSERT_TRUE returns from this function only: a failed save marks the suite set-up as failed,
    // but the caller goes on to the next picture.
    ASSERT_TRUE(image.SaveFile(path, wxBITMAP_TYPE_PNG));
}

// Compares channel by channel. (210, 38, 30) is near kRed (220, 30, 30), with differences of 10, 8
// and 0. Any two of the colours above differ by more than 12 in some channel, so a pixel cannot
// pass for two of the plain colours unless it lies between them; keep that in mind when adding a
// colour.
bool Near(const wxColour& a, const wxColour& b, int tolerance = 12) {
    return std::abs(a.Red() - b.Red()) <= tolerance &&
           std::abs(a.Green() - b.Green()) <= tolerance &&
           std::abs(a.Blue() - b.Blue()) <= tolerance;
}

wxColour PixelAt(const wxImage& image, const wxPoint& p) {
    return wxColour(image.GetRed(p.x, p.y), image.GetGreen(p.x, p.y), image.GetBlue(p.x, p.y));
}

::testing::AssertionResult ColourIs(const wxColour& seen, const wxColour& expected) {
    if (Near(seen, expected)) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure()
           << "pixel " << seen.GetAsString(wxC2S_CSS_SYNTAX).utf8_str().data() << ", expected "
           << expected.GetAsString(wxC2S_CSS_SYNTAX).utf8_str().data();
}

// Temporary pictures and a resource file using them, loaded for the whole suite.
class ZBitmapButtonTest : public testing::Test {
protected:
    static void SetUpTestSuite() {
        // The handler must be known before a panel is loaded, or the ZBitmapButton nodes could not
        // be created.
        ZBitmapButtonXmlHandler::Install();
        m_dir = wxFileName::CreateTempFileName("zbtn");
        // CreateTempFileName creates a real file to reserve the name, so it has to go before a
        // directory can take that name.
        wxRemoveFile(m_dir);
        wxMkdir(m_dir);
        SavePicture(m_dir + "/red.png", kRed, 40, 30);
        SavePicture(m_dir + "/green.png", kGreen, 40, 30);
        SavePicture(m_dir + "/blue.png", kBlue, 40, 30);
        SavePicture(m_dir + "/yellow.png", kYellow, 40, 30);
        SavePicture(m_dir + "/cyan.png", kCyan, 40, 30);
        SavePicture(m_dir + "/wide.png", kWideGrey, 64, 20);
        // The temporary stream is closed at the end of the statement, so the file is complete when
        // Load reads it on the next line.
        std::ofstream(std::string((m_dir + "/test.xrc").utf8_str())) << kResource;
        ASSERT_TRUE(wxXmlResource::Get()->Load(m_dir + "/test.xrc"));
    }
    static void TearDownTestSuite() {
        // Unload finds the resource by its file name, so this must be the same path as the one
        // given to Load.
        wxXmlResource::Get()->Unload(m_dir + "/test.xrc");
        wxFileName::Rmdir(m_dir, wxPATH_RMDIR_RECURSIVE);
    }

    void SetUp() override {
        m_frame = new wxFrame(nullptr, wxID_ANY, "buttons", wxPoint(0, 0), wxSize(420, 260));
        m_panel = wxXmlResource::Get()->LoadPanel(m_frame, "TEST_ZBUTTONS");
        ASSERT_NE(m_panel, nullptr);
        // A known colour behind the buttons lets a test recognise the places where a button draws
        // no picture.
        m_panel->SetBackgroundColour(kBackground);
        m_frame->Show();
        PumpUntil([this] { return m_frame->IsShownOnScreen(); }, 2000);
        // Being shown does not mean being painted, so the first paint gets some time before a test
        // captures pixels.
        Pump(200);
    }
    void TearDown() override {
        m_frame->Destroy();
        Pump(50);
    }

    ZBitmapButton* Button(const char* name) { return FindControl<ZBitmapButton>(m_panel, name); }
    // Where the picture's centre lies in a capture of the button.
    static wxPoint PictureCentre(ZBitmapButton* b, int bmpW = 40, int bmpH = 30) {
        // The picture is centred across the button and starts below the top margin. With a client
        // width of 100, a 40 by 30 picture and a margin of 5 the centre is at x = 30 + 20 = 50 and
        // y = 5 + 15 = 20.
        const wxSize size = b->GetClientSize();
        return wxPoint((size.x - bmpW) / 2 + bmpW / 2, b->GetMarginY() + bmpH / 2);
    }
    // The brightest pixel of the bottom label band: the light glyphs are antialiased, so
    // white text shows as light grey at its brightest, never as a colour.
    static ::testing::AssertionResult LabelIsWhite(ZBitmapButton* b) {
        const wxImage shot = CaptureWindow(b);
        int tw = 0, th = 0;
        // Measured in the label's own font, since that is the font the label is drawn in and the
        // band must be tall enough for it.
        b->GetTextExtent(b->GetLabel(), &tw, &th, nullptr, nullptr, &b->GetLabelFont());
        // The band reaches from the top of the text to the bottom edge. A height of 70, a text of
        // 20 and a margin of 5 give row 45; the result is held at 0 for a button shorter than its
        // label.
        const int top = std::max(0, shot.GetHeight() - th - b->GetMarginY());
        wxColour brightest(0, 0, 0);
        for (int y = top; y < shot.GetHeight(); ++y)
            for (int x = 0; x < shot.GetWidth(); ++x) {
                const wxColour c = PixelAt(shot, wxPoint(x, y));
                if (c.Red() + c.Green() + c.Blue() >
                    brightest.Red() + brightest.Green() + brightest.Blue())
                    brightest = c;
            }
        // Equal channels alone would also fit the dark background (40, 40, 40), and brightness
        // alone would fit a coloured picture, so the pixel has to be both grey and bright.
        const bool grey = std::abs(brightest.Red() - brightest.Green()) < 16 &&
                          std::abs(brightest.Green() - brightest.Blue()) < 16;
        if (grey && brightest.Red() >= 170) return ::testing::AssertionSuccess();
        return ::testing::AssertionFailure()
               << "brightest label pixel "
               << brightest.GetAsString(wxC2S_CSS_SYNTAX).utf8_str().data();
    }
    void MovePointer(const wxPoint& screen) {
        wxUIActionSimulator sim;
        sim.MouseMove(screen);
        Pump(150);
    }
    void PointerOver(wxWindow* w) {
        // The middle of the window in screen coordinates, which is what the simulator expects.
        MovePointer(w->GetScreenRect().GetPosition() + w->GetSize() / 2);
    }
    // Goes to the lower right corner of the frame, where no button lies, so the pointer leaves a
    // button with a real leave event.
    void PointerAway() { MovePointer(m_frame->GetScreenRect().GetBottomRight() - wxPoint(5, 5)); }

    static wxString m_dir;
    wxFrame* m_frame = nullptr;
    wxPanel* m_panel = nullptr;
};
// One directory serves the whole suite, as the static set-up and tear-down share it.
wxString ZBitmapButtonTest::m_dir;

TEST_F(ZBitmapButtonTest, ResourceParametersAreReadBack) {
    ZBitmapButton* full = Button("IDC_FULL");
    ASSERT_NE(full, nullptr);
    EXPECT_EQ(full->GetClassInfo()->GetClassName(), wxString("ZBitmapButton"));
    EXPECT_EQ(full->GetLabel(), "Connect");
    EXPECT_EQ(full->GetMarginX(), 6);
    EXPECT_EQ(full->GetMarginY(), 5);
    EXPECT_TRUE(full->GetOwnNormalBitmap().IsOk());
    // Compares addresses, not pictures: the button points at one of its own bitmaps, so this tells
    // the states apart even where two pictures would look alike.
    EXPECT_EQ(full->GetCurrentBitmap(), &full->GetOwnNormalBitmap());
    struct {
        const wxBitmap& bmp;
        wxColour colour;
    } states[] = {{full->GetBitmapHover(), kGreen},     {full->GetBitmapDisabled(), kBlue},
                  {full->GetBitmapSelected(), kYellow}, {full->GetBitmapFocus(), kCyan},
                  {full->GetOwnNormalBitmap(), kRed},   {full->GetBitmapLabel(), kRed}};
    for (const auto& s : states) {
        ASSERT_TRUE(s.bmp.IsOk());
        EXPECT_EQ(s.bmp.GetSize(), wxSize(40, 30));
        EXPECT_TRUE(ColourIs(PixelAt(s.bmp.ConvertToImage(), wxPoint(5, 5)), s.colour));
    }
    EXPECT_EQ(m_frame->GetDefaultItem(), full);
    // The label has a font of its own, which is why the size tests measure text in two fonts.
    EXPECT_EQ(full->GetLabelFont().GetPointSize(), 12);
    EXPECT_EQ(full->GetLabelFont().GetWeight(), wxFONTWEIGHT_LIGHT);

    // Without wxBU_AUTODRAW and without "margin": no margins.
    ZBitmapButton* plain = Button("IDC_PLAIN");
    ASSERT_NE(plain, nullptr);
    EXPECT_EQ(plain->GetMarginX(), 0);
    EXPECT_EQ(plain->GetMarginY(), 0);
    EXPECT_FALSE(plain->GetBitmapHover().IsOk());
    // The default style is wxBU_AUTODRAW: margins 4.
    ZBitmapButton* none = Button("IDC_NONE");
    ASSERT_NE(none, nullptr);
    EXPECT_EQ(none->GetMarginX(), 4);
    EXPECT_EQ(none->GetMarginY(), 4);
}

TEST_F(ZBitmapButtonTest, StatesFallBackToTheNormalPicture) {
    ZBitmapButton* full = Button("IDC_FULL");
    ZBitmapButton* plain = Button("IDC_PLAIN");
    ZBitmapButton* none = Button("IDC_NONE");
    EXPECT_TRUE(full->SetState(ZBitmapButton::STATE_SELECTED));
    EXPECT_EQ(full->GetCurrentBitmap(), &full->GetBitmapSelected());
    EXPECT_TRUE(full->SetState(ZBitmapButton::STATE_FOCUS));
    EXPECT_EQ(full->GetCurrentBitmap(), &full->GetBitmapFocus());
    EXPECT_TRUE(full->SetState(7));  // any other value: normal
    EXPECT_EQ(full->GetCurrentBitmap(), &full->GetOwnNormalBitmap());
    // No hover picture: the normal one stays.
    EXPECT_TRUE(plain->SetState(ZBitmapButton::STATE_HOVER));
    EXPECT_EQ(plain->GetCurrentBitmap(), &plain->GetOwnNormalBitmap());
    // No picture at all: nothing to change.
    EXPECT_FALSE(none->SetState(ZBitmapButton::STATE_HOVER));
    EXPECT_FALSE(none->SetState(ZBitmapButton::STATE_NORMAL));
    // Even without a picture the pointer is not null; it leads to the normal bitmap, which is not
    // valid, so a caller has to ask IsOk.
    EXPECT_EQ(none->GetCurrentBitmap(), &none->GetOwnNormalBitmap());
}

TEST_F(ZBitmapButtonTest, HoverAndDisabledPicturesOnTheScreen) {
    ZBitmapButton* full = Button("IDC_FULL");
    // The pointer stays where the last test left it, which may be over this button, so it is moved
    // off before the normal picture is expected.
    PointerAway();
    EXPECT_TRUE(ColourIs(PixelAt(CaptureWindow(full), PictureCentre(full)), kRed));
    EXPECT_TRUE(LabelIsWhite(full));

    PointerOver(full);
    // Waits for the state itself, because the enter event arrives some time after the pointer has
    // moved.
    ASSERT_TRUE(
        PumpUntil([&] { return full->GetCurrentBitmap() == &full->GetBitmapHover(); }, 2000));
    EXPECT_TRUE(ColourIs(PixelAt(CaptureWindow(full), PictureCentre(full)), kGreen));

    PointerAway();
    ASSERT_TRUE(
        PumpUntil([&] { return full->GetCurrentBitmap() == &full->GetOwnNormalBitmap(); }, 2000));
    EXPECT_TRUE(ColourIs(PixelAt(CaptureWindow(full), PictureCentre(full)), kRed));

    full->Enable(false);
    EXPECT_TRUE(ColourIs(PixelAt(CaptureWindow(full), PictureCentre(full)), kBlue));
    EXPECT_TRUE(LabelIsWhite(full));  // white also when disabled
    // The pointer is still away from the button, so enabling has to lead back to the normal
    // picture and not to the hover one.
    full->Enable(true);
    EXPECT_TRUE(ColourIs(PixelAt(CaptureWindow(full), PictureCentre(full)), kRed));
}

TEST_F(ZBitmapButtonTest, DisabledWithoutItsPictureShowsOnlyTheLabel) {
    ZBitmapButton* plain = Button("IDC_PLAIN");
    PointerAway();
    EXPECT_TRUE(ColourIs(PixelAt(CaptureWindow(plain), PictureCentre(plain)), kRed));
    plain->Enable(false);
    const wxImage shot = CaptureWindow(plain);
    EXPECT_FALSE(Near(PixelAt(shot, PictureCentre(plain)), kRed));
    // The panel's colour shows through. A missing disabled picture is not replaced by the normal
    // one on the screen, unlike a missing hover picture.
    EXPECT_TRUE(ColourIs(PixelAt(shot, PictureCentre(plain)), kBackground));
    EXPECT_TRUE(LabelIsWhite(plain));
}

// No margins: the picture touches the top edge.
TEST_F(ZBitmapButtonTest, WithoutMarginsThePictureStartsAtTheTop) {
    ZBitmapButton* plain = Button("IDC_PLAIN");
    PointerAway();
    const wxImage shot = CaptureWindow(plain);
    // Row 0 in the middle column: a top margin of even one pixel would show the background here.
    EXPECT_TRUE(ColourIs(PixelAt(shot, wxPoint(shot.GetWidth() / 2, 0)), kRed));
}

TEST_F(ZBitmapButtonTest, BestSizeFollowsPictureAndLabel) {
    // Measures in wxNORMAL_FONT. The best size uses this measure for the height of the text, while
    // the label is drawn in its own font.
    auto defaultExtent = [](wxWindow* w, const wxString& s) {
        int x = 0, y = 0;
        w->GetTextExtent(s, &x, &y, nullptr, nullptr, wxNORMAL_FONT);
        return wxSize(x, y);
    };
    // A label narrower than the picture: the picture's width alone, without the margins.
    ZBitmapButton* full = Button("IDC_FULL");
    full->SetLabel("Go");
    const wxSize best = full->GetBestButtonSize();
    const wxSize text = defaultExtent(full, "Go");
    int labelW = 0;
    full->GetTextExtent("Go", &labelW, nullptr, nullptr, nullptr, &full->GetLabelFont());
    // Holds only if the label is narrower than the 40-pixel picture; otherwise the width expected
    // below would not apply.
    ASSERT_LT(labelW, 40);
    EXPECT_EQ(best.x, 40);
    // Margin 5 is counted three times, above the picture, between picture and label, and below the
    // label. With a text height of 17 this gives 15 + 17 + 30 = 62.
    EXPECT_EQ(best.y, 3 * 5 + text.y + 30);
    // The control as created from the resource is at least its best size.
    ZBitmapButton* plain = Button("IDC_PLAIN");
    EXPECT_GE(plain->GetSize().x, plain->GetBestButtonSize().x);
    EXPECT_GE(plain->GetSize().y, plain->GetBestButtonSize().y);

    // No picture: the label decides.
    ZBitmapButton* none = Button("IDC_NONE");
    int noneLabelW = 0;
    none->GetTextExtent("Nothing", &noneLabelW, nullptr, nullptr, nullptr, &none->GetLabelFont());
    // The larger of the two font measures counts, and the margins of 4 are not added.
    EXPECT_EQ(none->GetBestButtonSize().x, std::max(noneLabelW, defaultExtent(none, "Nothing").x));

    // A resource size smaller than the best size grows to it.
    ZBitmapButton* tiny = Button("IDC_TINY");
    // The resource asks for 5 by 5, while the picture alone takes 40 by 30.
    EXPECT_GE(tiny->GetSize().x, tiny->GetBestButtonSize().x);
    EXPECT_GE(tiny->GetSize().y, tiny->GetBestButtonSize().y);
}

// Picture 64 wide with margins 4 and a label a little narrower than 72 in the default font:
// the picture's width would be taken, but the label in its own 12-point font is wider still,
// and the button is never narrower than that.
TEST_F(ZBitmapButtonTest, BestWidthNeverNarrowerThanTheLabelInItsFont) {
    wxBitmap wide(m_dir + "/wide.png", wxBITMAP_TYPE_PNG);
    ASSERT_TRUE(wide.IsOk());
    auto* b = new ZBitmapButton(m_panel, wxID_ANY, wide, wxPoint(200, 150));
    b->SetOwnNormalBitmap(wide);
    wxString label;
    int defaultW = 0;
    // Adds letters until the default-font width is at least 58, just over the picture's 64 less
    // two margins of 4. With letters 10 wide it stops at six of them, 60. The limit of 40 letters
    // ends the loop if a font reports no usable width.
    while (defaultW <= 64 - 8 + 1 && label.length() < 40) {
        label += "m";
        b->GetTextExtent(label, &defaultW, nullptr, nullptr, nullptr, wxNORMAL_FONT);
    }
    // A wide letter could jump past the gap between 58 and 71, and the test would then look at
    // another case than the one it is meant for.
    ASSERT_LT(defaultW, 64 + 8) << "no label between the two widths in this font";
    b->SetLabel(label);
    int labelW = 0;
    b->GetTextExtent(label, &labelW, nullptr, nullptr, nullptr, &b->GetLabelFont());
    const wxSize best = b->GetBestButtonSize();
    EXPECT_GE(best.x, labelW);
    EXPECT_GE(best.x, 64);
    // The width is exactly the larger of the two, with no margin added to either.
    EXPECT_EQ(best.x, std::max(64, labelW));
}

TEST_F(ZBitmapButtonTest, RealClickAndSpaceSendTheButtonEvent) {
    ZBitmapButton* full = Button("IDC_FULL");
    std::vector<int> clicks;
    // A button event is a command event and travels up to the parents, so binding at the frame is
    // enough.
    m_frame->Bind(wxEVT_BUTTON, [&](wxCommandEvent& e) { clicks.push_back(e.GetId()); });
    PointerOver(full);
    wxUIActionSimulator sim;
    // MouseClick acts at the present pointer position, so PointerOver has to come first.
    sim.MouseClick();
    ASSERT_TRUE(PumpUntil([&] { return !clicks.empty(); }, 2000));
    EXPECT_EQ(clicks[0], XRCID("IDC_FULL"));

    full->SetFocus();
    // The space goes to the window that has the focus, so the focus change gets time to arrive.
    Pump(100);
    sim.Char(' ');
    EXPECT_TRUE(PumpUntil([&] { return clicks.size() == 2; }, 2000));

    // A disabled button sends nothing.
    full->Enable(false);
    PointerOver(full);
    sim.MouseClick();
    // There is no event to wait for, so a fixed time is given in which a wrong one could still
    // arrive.
    Pump(300);
    EXPECT_EQ(clicks.size(), 2u);
}

// The pointer leaves the button for a dialog the click opened: once the dialog has gone, the
// button shows its normal picture again.
TEST_F(ZBitmapButtonTest, HoverPictureDoesNotOutliveADialogOpenedByTheClick) {
    ZBitmapButton* full = Button("IDC_FULL");
    PointerOver(full);
    ASSERT_TRUE(
        PumpUntil([&] { return full->GetCurrentBitmap() == &full->GetBitmapHover(); }, 2000));
    m_frame->Bind(wxEVT_BUTTON, [&](wxCommandEvent&) {
        wxDialog dialog(m_frame, wxID_ANY, "opened by the click");
        // The step runs while the dialog is modal, so the pointer leaves the button at a time when
        // the frame is disabled. The script is created before ShowModal, which does not return
        // until the dialog ends.
        tavori::test::ModalScript script({tavori::test::ModalScript::RunForReal([&](wxDialog* d) {
            PointerAway();  // over to the dialog and its buttons, while modal
            d->EndModal(wxID_OK);
        })});
        dialog.ShowModal();
    });
    // Pressed by key and not by mouse, so the pointer rests on the button and the hover picture is
    // showing when the dialog opens.
    full->SetFocus();
    Pump(100);
    wxUIActionSimulator sim;
    sim.Char(' ');
    // The pointer is not moved again after the dialog, so the button must return to its normal
    // picture without another leave of its window.
    EXPECT_TRUE(
        PumpUntil([&] { return full->GetCurrentBitmap() == &full->GetOwnNormalBitmap(); }, 2000));
}

// A button with neither a hover nor a normal picture ignores the mouse.
TEST_F(ZBitmapButtonTest, ButtonWithoutPicturesIgnoresTheMouse) {
    ZBitmapButton* none = Button("IDC_NONE");
    // The address is kept to show that neither entering nor leaving switches to another bitmap.
    const wxBitmap* before = none->GetCurrentBitmap();
    PointerOver(none);
    PointerAway();
    EXPECT_EQ(none->GetCurrentBitmap(), before);
    EXPECT_FALSE(none->GetBitmapLabel().IsOk());
}

}  // namespace
}  // namespace tavori::test
