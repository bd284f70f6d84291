// Main dialog: construction, destruction, event table and the banner layout.
#include "GeneralTavoriDlg.h"

#include <wx/app.h>
#include <wx/button.h>
#include <wx/filefn.h>
#include <wx/image.h>
#include <wx/imaglist.h>
#include <wx/listctrl.h>
#include <wx/stattext.h>
#include <wx/utils.h>
#include <wx/xrc/xmlres.h>

#include <algorithm>

#include <dlfcn.h>

#include "AppDeviceDialogs.h"
#include "BundleVersion.h"
#include "GeneralTavoriApp.h"
#include "GuiBridge.h"
#include "HelpersFolders.h"
#include "PictureList.h"
#include "Ravlo_NAS_Dll.h"
#include "ReleaseFetchTarget.h"
#include "ReleaseFetchThreads.h"
#include "SystemUrlOpener.h"
#include "TavoriMainFrame.h"
#include "WaitProgressDlg.h"
#include "WolEvents.h"
#include "XrcMissing.h"
#include "ZBitmapButton.h"
#include "ZBitmapButtonXmlHandler.h"

wxIMPLEMENT_DYNAMIC_CLASS(CGeneralTavoriDlg, wxDialog);

wxBEGIN_EVENT_TABLE(CGeneralTavoriDlg, wxDialog)
    EVT_INIT_DIALOG(CGeneralTavoriDlg::OnInitDialog)
    EVT_LIST_ITEM_SELECTED(ID_LIST_SERVER, CGeneralTavoriDlg::OnListSelChanged)
    EVT_LIST_ITEM_DESELECTED(ID_LIST_SERVER, CGeneralTavoriDlg::OnListSelChanged)
    EVT_LIST_ITEM_RIGHT_CLICK(ID_LIST_SERVER, CGeneralTavoriDlg::OnListSelChanged)
    EVT_LIST_COL_CLICK(ID_LIST_SERVER, CGeneralTavoriDlg::OnListColClick)
    EVT_BUTTON(XRCID("IDC_BTN_CONNECT"), CGeneralTavoriDlg::OnBtnConnect)
    EVT_BUTTON(XRCID("IDC_BTN_SHAREFOLDER"), CGeneralTavoriDlg::OnBtnShareFolder)
    EVT_BUTTON(XRCID("IDC_BTN_CONFIG"), CGeneralTavoriDlg::OnBtnConfig)
    EVT_BUTTON(XRCID("IDC_BTN_DETAIL"), CGeneralTavoriDlg::OnBtnDetail)
    EVT_BUTTON(XRCID("IDC_BTN_REFRESH"), CGeneralTavoriDlg::OnBtnRefresh)
    EVT_BUTTON(XRCID("IDM_REFRESH"), CGeneralTavoriDlg::OnBtnRefresh)
    EVT_BUTTON(wxID_CANCEL, CGeneralTavoriDlg::OnCancel)
    EVT_CLOSE(CGeneralTavoriDlg::OnCloseWindow)
    EVT_KEY_DOWN(CGeneralTavoriDlg::OnKeyDown)
    EVT_COMMAND(wxID_ANY, EVT_UPDATE_CHECK_DONE, CGeneralTavoriDlg::OnCheckUpdateDone)
wxEND_EVENT_TABLE()

namespace {

void ShowFocusRings(wxWindow* window) {
    using FocusVisibleFn = void (*)(void*, int);
    static const auto setFocusVisible =
        reinterpret_cast<FocusVisibleFn>(dlsym(RTLD_DEFAULT, "gtk_window_set_focus_visible"));
    if (setFocusVisible && window->GetHandle()) setFocusVisible(window->GetHandle(), 1);
}

}  // namespace

CGeneralTavoriDlg::CGeneralTavoriDlg() : CGeneralTavoriDlg(nullptr, nullptr) {}

CGeneralTavoriDlg::CGeneralTavoriDlg(wxWindow* parent, wxMenuBar* menuBar, wxWindowID,
                                     const wxString&, const wxPoint&, const wxSize&, long) {
    // The Wake-on-LAN store was loaded as a member; the button class must be known before
    // the resource is read.
    ZBitmapButtonXmlHandler::Install();
    LoadXrcDialog(this, parent, wxS("IDD_GENERALTAVORI_DIALOG"));
    CreateDiscoveryCore();
    m_pMenuBar = menuBar;

    // Timer-id commands come from the progress dialog and the firmware-list thread as
    // command events of the timer type; a real timer event is told apart in the handler.
    Bind(wxEVT_TIMER, &CGeneralTavoriDlg::OnTimerEvent, this);
    m_intakeTimer.SetOwner(this, ID_INTAKE_TIMER);
    // Intake slices run when the application goes idle: by then the events posted to the GUI
    // thread have been handled, so thousands of answers never hold them up.
    if (wxTheApp) wxTheApp->Bind(wxEVT_IDLE, &CGeneralTavoriDlg::OnIntakeIdle, this);
    Bind(wxEVT_SIZE, [this](wxSizeEvent& event) {
        FollowSize();
        event.Skip();
    });
    Bind(wxEVT_CHAR_HOOK, [this](wxKeyEvent& event) {
        // The toolkit moves the focus on Tab itself, so GTK never learns that the keyboard is
        // in use and draws no focus ring on Exit: say so.
        if (event.GetKeyCode() == WXK_TAB) ShowFocusRings(this);
        event.Skip();
    });
    Bind(EVT_WOL_REMOVE_DEVICE, &CGeneralTavoriDlg::OnWOLRemoveDevice, this);
    Bind(EVT_WOL_REMOVE_OFFLINE, &CGeneralTavoriDlg::OnWOLRemoveOffline, this);

    m_pPlaceholder = FindWindow(XRCID("IDC_LIST_SERVER"));
    wxWindow* listParent = this;
    wxPoint listPos(0, 0);
    if (m_pPlaceholder) {
        m_pPlaceholder->Hide();
        listParent = m_pPlaceholder->GetParent();
        listPos = m_pPlaceholder->GetPosition();
    }
    m_pList = new wxListCtrl(listParent, ID_LIST_SERVER, listPos, wxSize(1023, 453),
                             wxLC_REPORT | wxLC_SINGLE_SEL, wxDefaultValidator, wxS("listCtrl"));
    SetupStatusImages();

    static const char* const labels[] = {"IDC_BTN_CONNECT_TEXT", "IDC_BTN_SHAREFOLDER_TEXT",
                                         "IDC_BTN_CONFIG_TEXT", "IDC_BTN_DETAIL_TEXT",
                                         "IDC_BTN_REFRESH_TEXT"};
    for (const char* name : labels)
        if (wxWindow* label = FindWindow(XRCID(name))) label->SetForegroundColour(*wxWHITE);
}

CGeneralTavoriDlg::~CGeneralTavoriDlg() {
    m_bDestroying = true;
    if (wxTheApp) wxTheApp->Unbind(wxEVT_IDLE, &CGeneralTavoriDlg::OnIntakeIdle, this);
    m_intakeTimer.Stop();
    FlushWolFeeds();  // the store writes every device seen when it goes
    // No release-list thread posts to this window from now on.
    DetachWindowTarget(this);
    if (auto* frame = dynamic_cast<TavoriMainFrame*>(GetParent())) frame->MainDialogGone(this);
    StopSearch();
    DeleteUpdateThread();
    // Free the rows' records without rebuilding the list.
    if (m_pList) {
        for (long i = 0; i < m_pList->GetItemCount(); ++i) {
            delete GetRowRecord(i);
            m_pList->SetItemPtrData(i, 0);
        }
        m_nRowCount = 0;
    }
    if (m_pCore) {
        m_pCore->SetCallback(nullptr, 0, nullptr);
        delete m_pCore;
        m_pCore = nullptr;
    }
    if (m_pSearchProgress) {
        m_pSearchProgress->Destroy();
        m_pSearchProgress = nullptr;
    }
    if (auto* bridge = dynamic_cast<GuiBridge*>(m_uiBridge.get())) bridge->SetMainDialog(nullptr);
    if (GetSystemUrlOpener().GetUiBridge() == m_uiBridge.get())
        GetSystemUrlOpener().SetUiBridge(nullptr);
    delete m_pStatusImages;
    m_pStatusImages = nullptr;
    // The main dialog of the application ends the program; a dialog of a test does not.
    if (dynamic_cast<CGeneralTavoriApp*>(wxTheApp)) wxTheApp->ExitMainLoop();
    // The Wake-on-LAN store, a member, writes "WOL.ini" as it goes.
}

void CGeneralTavoriDlg::CreateDiscoveryCore() {
    if (m_pCore) return;
    auto bridge = std::make_unique<GuiBridge>();
    bridge->SetMainDialog(this);
    m_uiBridge = std::move(bridge);
    m_pCore = new Ravlo_NAS_Dll();
    m_pCore->SetUiBridge(m_uiBridge.get());
    m_pCore->SetUrlOpener(&GetSystemUrlOpener());
    GetSystemUrlOpener().SetUiBridge(m_uiBridge.get());
    m_pCore->SetDeviceDialogs(&GetAppDeviceDialogs());
}

void CGeneralTavoriDlg::SetupStatusImages() {
    // Status images 0..3: not supported, up to date, failed to check, update available.
    static const char* const files[] = {"FwNotSupported.png", "FwUpToDate.png", "FwFailed.png",
                                        "FwUpdateAvailable.png"};
    m_pStatusImages = MakePictureList(GetAppDir() + "res/", files, *wxBLACK).release();
    m_pList->SetImageList(m_pStatusImages, wxIMAGE_LIST_SMALL);
}

void CGeneralTavoriDlg::OpenUrl(const wxString& url) { GetSystemUrlOpener().OpenUrl(url); }

void CGeneralTavoriDlg::LayoutBanner(wxWindow* banner) {
    wxString file;
    const int noBrand = m_pCore ? m_pCore->m_noBrand : 0;
    if (noBrand == 2)
        file = "res/ostrena.bmp";
    else if (noBrand != 0)
        file = "res/nobrand.bmp";
    else
        file = "res/CD_Banner.png";
    const wxString path = GetAppDir() + file;
    if (!wxFileExists(path) || !banner) return;
    wxImage image;
    {
        wxLogNull quiet;
        if (!image.LoadFile(path, wxBITMAP_TYPE_ANY) || !image.IsOk()) return;
    }
    const wxSize bannerSize = banner->GetSize();
    const int W = bannerSize.GetWidth();
    const int H = bannerSize.GetHeight();

    SetTitle(wxS("Device Tavori ") + wxString::FromUTF8(GetBundleShortVersion()));
    SetMaxSize(wxSize(W, 650));
    SetMinSize(wxSize(2 * W / 3, 433));
    SetSize(wxSize(W, 650));
    if (m_pList) {
        m_pList->SetPosition(wxPoint(0, H));
        m_pList->SetSize(wxSize(W, 617 - H));
    }
    auto moveY = [this](const char* name, int y) {
        if (wxWindow* w = FindWindow(XRCID(name))) w->Move(w->GetPosition().x, y);
    };
    // A button taller than the lower half of the banner ends at the banner's edge: below it the
    // list would cover the button's label.
    for (const char* name : {"IDC_BTN_CONNECT", "IDC_BTN_SHAREFOLDER", "IDC_BTN_CONFIG",
                             "IDC_BTN_DETAIL", "IDC_BTN_REFRESH"})
        if (wxWindow* w = FindWindow(XRCID(name)))
            w->Move(w->GetPosition().x, std::min(H / 2, H - w->GetSize().y));
    for (const char* name : {"IDC_IMG_VLINE2", "IDC_IMG_VLINE1"}) moveY(name, H / 2 + 8);
    for (const char* name : {"IDC_BTN_CONNECT_TEXT", "IDC_BTN_SHAREFOLDER_TEXT",
                             "IDC_BTN_CONFIG_TEXT", "IDC_BTN_DETAIL_TEXT", "IDC_BTN_REFRESH_TEXT"})
        moveY(name, H / 2 + 45);

    // Each shortcut label in small type right of its button's picture, above the caption
    // (a translated caption can fill the button's width).
    for (const char* name : {"IDC_BTN_CONNECT", "IDC_BTN_SHAREFOLDER", "IDC_BTN_CONFIG",
                             "IDC_BTN_DETAIL", "IDC_BTN_REFRESH"}) {
        wxWindow* button = FindWindow(XRCID(name));
        wxWindow* label = FindWindow(XRCID(wxString(name) + "_TEXT"));
        if (!button || !label) continue;
        wxFont small = label->GetFont();
        small.SetPointSize(std::max(6, small.GetPointSize() - 3));
        label->SetFont(small);
        const wxSize best = label->GetBestSize();
        label->SetSize(best);
        const auto* zbutton = dynamic_cast<ZBitmapButton*>(button);
        const wxBitmap* picture = zbutton ? zbutton->GetCurrentBitmap() : nullptr;
        const int pictureW = picture && picture->IsOk() ? picture->GetWidth() : 0;
        label->Move(button->GetPosition().x + (button->GetSize().x + pictureW) / 2 + 2, H / 2 + 45);
    }

    m_bannerHeight = H;
    m_bannerWidth = W;
    m_bannerItems.clear();
    for (const char* name : {"IDC_BTN_CONNECT", "IDC_BTN_SHAREFOLDER", "IDC_IMG_VLINE1",
                             "IDC_BTN_CONFIG", "IDC_BTN_DETAIL", "IDC_IMG_VLINE2",
                             "IDC_BTN_REFRESH", "IDC_BTN_CONNECT_TEXT", "IDC_BTN_SHAREFOLDER_TEXT",
                             "IDC_BTN_CONFIG_TEXT", "IDC_BTN_DETAIL_TEXT", "IDC_BTN_REFRESH_TEXT"})
        if (wxWindow* w = FindWindow(XRCID(name))) m_bannerItems.push_back({w, w->GetPosition().x});
    FollowSize();
}

void CGeneralTavoriDlg::FollowSize() {
    if (m_bannerHeight < 0 || m_bDestroying) return;
    const wxSize client = GetClientSize();
    const int H = m_bannerHeight;
    // The resource's bottom bar under the list holds Exit, 29 pixels above the bottom edge
    // and 100 from the right one.
    const int barHeight = 650 - 617;
    if (m_pList) m_pList->SetSize(0, H, client.x, std::max(0, client.y - H - barHeight));
    if (wxWindow* exit = FindWindow(wxID_CANCEL)) exit->Move(client.x - 100, client.y - 29);

    // The buttons keep their distance from the right edge; where that would take them over
    // the logo at the left they move closer together instead.
    int left = m_bannerWidth, right = 0;
    for (const BannerItem& item : m_bannerItems) {
        left = std::min(left, item.x);
        right = std::max(right, item.x + item.window->GetSize().x);
    }
    const int logoRight = 160;
    const int shift = std::min(0, client.x - m_bannerWidth);
    double squeeze = 1.0;
    if (left + shift < logoRight && right > left) {
        const int room = std::max(1, client.x - (m_bannerWidth - right) - logoRight);
        squeeze = std::min(1.0, double(room) / (right - left));
    }
    for (const BannerItem& item : m_bannerItems) {
        const int x = squeeze < 1.0 ? logoRight + int((item.x - left) * squeeze) : item.x + shift;
        item.window->Move(x, item.window->GetPosition().y);
    }

    // The columns share the list's width, as when they were first made.
    if (m_pList && m_pList->GetColumnCount() == 6 && client.x != m_columnsWidth) {
        m_columnsWidth = client.x;
        const float factor = ColumnFactor();
        for (int column = 0; column < 6; ++column)
            m_pList->SetColumnWidth(column, static_cast<int>(COLUMN_BASE_WIDTHS[column] * factor));
    }
}
