// The Wake-on-LAN dialog with real controls. Each test runs in a network namespace of its own
// (unshare: only a loopback), so no packet of a wake can leave the test; packets that should
// arrive are sent to a loopback receiver there.
#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <net/if.h>
#include <netinet/in.h>
#include <sched.h>
#include <sys/ioctl.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cstring>
#include <fstream>
#include <sstream>

#include <wx/app.h>
#include <wx/button.h>
#include <wx/filename.h>
#include <wx/frame.h>
#include <wx/listctrl.h>
#include <wx/msgdlg.h>
#include <wx/textctrl.h>
#include <wx/xrc/xmlres.h>

#include "ControlLookup.h"
#include "FileText.h"
#include "GuiTestSupport.h"
#include "GuiXrcInventory.h"
#include "WOLDlg.h"
#include "WolEvents.h"
#include "WolStore.h"

namespace tavori::test {
namespace {

// Moves the calling thread into a fresh network namespace and then drives the Wake-on-LAN dialog
// through its list, address box and buttons. SetUp enters the namespace first, so sockets opened
// later by a test or by the sender see only the loopback. Devices reach the dialog from the
// WOL.ini a test writes before OpenDialog, or from m_main, which plays the main dialog's store.
// The remove buttons send events to m_parent, whose handlers apply them to m_main. A ModalScript
// has to exist before the action that opens a message box.
bool PrivateNetworkWithLoopback() {
    // Creating a network namespace needs CAP_SYS_ADMIN, so a run without it ends here and SetUp
    // reports the errno text.
    if (unshare(CLONE_NEWNET) != 0) return false;
    const int fd = socket(AF_INET, SOCK_DGRAM, 0);
    if (fd < 0) return false;
    ifreq ifr{};
    std::strncpy(ifr.ifr_name, "lo", IFNAMSIZ - 1);
    // SIOCSIFFLAGS replaces the whole flag word, so the present flags are read first and only
    // IFF_UP is added; if the read fails, nothing is written back.
    bool ok = ioctl(fd, SIOCGIFFLAGS, &ifr) == 0;
    ifr.ifr_flags |= IFF_UP;
    ok = ok && ioctl(fd, SIOCSIFFLAGS, &ifr) == 0;
    close(fd);
    return ok;
}

// UDP socket bound in the test's namespace; closes itself.
struct Udp {
    // Port 0 lets the kernel choose a free port, which getsockname reads back into localPort. A
    // failed bind only leaves bound false, so a test asserts bound before it relies on the socket.
    explicit Udp(uint32_t addr, uint16_t port) {
        fd = socket(AF_INET, SOCK_DGRAM, 0);
        sockaddr_in a{};
        a.sin_family = AF_INET;
        // The address comes in host order, as INADDR_LOOPBACK and INADDR_ANY are defined, and is
        // turned to network order here.
        a.sin_addr.s_addr = htonl(addr);
        a.sin_port = htons(port);
        bound = fd >= 0 && bind(fd, reinterpret_cast<sockaddr*>(&a), sizeof a) == 0;
        // 200000 microseconds are 0.2 seconds: enough for loopback traffic, and short enough to
        // wait out when a test wants to see that nothing more arrives.
        timeval tv{0, 200000};
        setsockopt(fd, SOL_SOCKET, SO_RCVTIMEO, &tv, sizeof tv);
        socklen_t len = sizeof a;
        getsockname(fd, reinterpret_cast<sockaddr*>(&a), &len);
        localPort = ntohs(a.sin_port);
    }
    ~Udp() {
        if (fd >= 0) close(fd);
    }
    // One datagram (with its source port), or an empty vector after the time-out.
    std::vector<uint8_t> Receive(uint16_t* sourcePort) {
        std::vector<uint8_t> buf(2048);
        sockaddr_in from{};
        socklen_t len = sizeof from;
        const ssize_t n =
            recvfrom(fd, buf.data(), buf.size(), 0, reinterpret_cast<sockaddr*>(&from), &len);
        // A time-out and any other receive error both give -1 and look the same to the caller: an
        // empty vector.
        if (n < 0) return {};
        buf.resize(static_cast<size_t>(n));
        // The source port is optional, so a caller that does not need it passes nullptr.
        if (sourcePort) *sourcePort = ntohs(from.sin_port);
        return buf;
    }
    int fd = -1;
    bool bound = false;
    uint16_t localPort = 0;
};

std::string Device(int i, const std::string& name, const std::string& type, const std::string& macs,
                   int macCount) {
    std::ostringstream s;
    s << "[WOL-" << i << "]\nSvrName=" << name << "\nSvrIPAddr=10.0.0." << (i + 2)
      << "\nSvrVersion=1.0\nSvrType=HR-" << i << "\nSvrModel=" << type << "\nSvrMac=" << macCount
      << "\n[WOL-" << i << "-SvrMac]\n"
      << macs;
    return s.str();
}

// Answers the next message box and keeps its text.
ModalScript::Step Answer(wxString* message, wxString* caption) {
    // The lambda keeps the two pointers, so the strings must outlive the script. A dialog that is
    // no wxMessageDialog still gives its title but leaves the message string untouched.
    return [message, caption](wxDialog* d) {
        if (auto* m = dynamic_cast<wxMessageDialog*>(d)) *message = m->GetMessage();
        *caption = d->GetTitle();
        return wxID_OK;
    };
}

// Gives each test its own namespace, temporary directory and parent frame. m_main stays null
// unless a test creates it; the remove events are then recorded but change no store other than the
// dialog's.
class WolDialogTest : public testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(PrivateNetworkWithLoopback()) << std::strerror(errno);
        ASSERT_TRUE(tavori::test::LoadProjectResources());
        // A writable array, because mkdtemp puts the real name in place of the X characters.
        char tmpl[] = "/tmp/wol_dialog_XXXXXX";
        ASSERT_NE(mkdtemp(tmpl), nullptr);
        m_dir = tmpl;
        m_path = wxString::FromUTF8(m_dir + "/WOL.ini");
        m_parent = new wxFrame(nullptr, wxID_ANY, wxS("main"));
        // Plays the main dialog's part: the event carries the addresses to remove, which are noted
        // for the test and then taken out of m_main. The tests read the file straight after the
        // click, so this has to be finished by the time ClickButton returns.
        m_parent->Bind(EVT_WOL_REMOVE_DEVICE, [this](wxCommandEvent& e) {
            auto* macs = static_cast<tavori::StringArray*>(e.GetClientData());
            m_removedDevices.push_back(macs ? macs->Join(wxS(", ")) : wxString());
            if (m_main && macs) m_main->Remove(*macs, true);
        });
        m_parent->Bind(EVT_WOL_REMOVE_OFFLINE, [this](wxCommandEvent&) {
            ++m_removedOffline;
            if (m_main) m_main->RemoveOffline(true);
        });
    }
    void TearDown() override {
        // The store goes before its directory, so whatever it does while being destroyed cannot
        // meet a missing folder.
        m_main.reset();
        if (m_parent) m_parent->Destroy();
        // Destroy only marks a top-level window for deletion; the event loop has to run for the
        // frame to go.
        tavori::test::Pump(20);
        wxFileName::Rmdir(wxString::FromUTF8(m_dir), wxPATH_RMDIR_RECURSIVE);
    }
    // The temporary stream is closed at the end of the statement, so the text is in the file
    // before a dialog reads it.
    void WriteFile(const std::string& text) { std::ofstream(m_path.utf8_string()) << text; }
    std::string ReadFile() { return tavori::test::FileText(m_path.utf8_string()); }
    // The usual fixture: three offline devices, one of them with two MACs, one of a dialog model.
    void WriteThreeDevices() {
        // With no device online the list shows Charlie, alpha and Bravo as rows 0, 1 and 2,
        // because hidden is left out. The tests select rows by these numbers, so the order of the
        // devices matters.
        WriteFile("[WOLInfo]\nCount=4\n" + Device(0, "Charlie", "NAS", "0=00-00-00-00-00-0C\n", 1) +
                  Device(1, "alpha", "NVR", "0=00-00-00-00-00-0A\n1=00-00-00-00-00-AA\n", 2) +
                  Device(2, "hidden", "vx-100", "0=00-00-00-00-00-0D\n", 1) +
                  Device(3, "Bravo", "KLQ", "0=00-00-00-00-00-0B\n", 1));
    }
    std::unique_ptr<CWOLDlg> OpenDialog() {
        auto dlg = std::make_unique<CWOLDlg>(m_parent, m_path);
        // The online states live in m_main and not in what the dialog reads from the file, so they
        // are copied before InitDialog fills the list.
        if (m_main) CopyWolDevices(dlg->Store(), *m_main);
        dlg->InitDialog();
        return dlg;
    }
    template <typename T>
    T* Control(CWOLDlg& dlg, const char* name) {
        return FindControl<T>(&dlg, name);
    }
    // Sends the event a click on a heading would send, so no window has to be shown and no pointer
    // moved.
    void ClickColumn(CWOLDlg& dlg, int column) {
        wxListCtrl* list = Control<wxListCtrl>(dlg, "IDC_LIST_SERVER");
        wxListEvent e(wxEVT_LIST_COL_CLICK, list->GetId());
        e.m_col = column;
        e.SetEventObject(list);
        list->GetEventHandler()->ProcessEvent(e);
    }
    // Types like the keyboard: each character goes in at the caret, replacing the selection,
    // and the box counts as modified by the user (as a key press makes it).
    void Type(CWOLDlg& dlg, const wxString& keys) {
        wxTextCtrl* box = Control<wxTextCtrl>(dlg, "IDC_EDIT_MAC");
        for (wxUniChar c : keys) {
            box->MarkDirty();
            // WriteText sends a text event for each character, so the dialog formats and completes
            // after every key, as it would for a user.
            box->WriteText(wxString(c));
            wxTheApp->ProcessPendingEvents();  // the caret is placed after the key
        }
    }
    std::vector<wxString> Names(CWOLDlg& dlg) {
        wxListCtrl* list = Control<wxListCtrl>(dlg, "IDC_LIST_SERVER");
        std::vector<wxString> names;
        for (long i = 0; i < list->GetItemCount(); ++i) names.push_back(list->GetItemText(i, 0));
        return names;
    }

    std::string m_dir;
    wxString m_path;
    wxFrame* m_parent = nullptr;
    std::unique_ptr<CWOLDeviceInfoArray> m_main;
    // One entry for each remove event, with the addresses of that event joined by a comma and a
    // space.
    std::vector<wxString> m_removedDevices;
    int m_removedOffline = 0;
};

TEST_F(WolDialogTest, ResourceHoldsEveryControl) {
    tavori::test::XrcErrorScope errors;
    CWOLDlg dlg(m_parent, m_path);
    EXPECT_TRUE(tavori::test::HasControls(&dlg, {{"IDC_LIST_SERVER", CLASSINFO(wxListCtrl)},
                                                 {"IDC_EDIT_MAC", CLASSINFO(wxTextCtrl)},
                                                 {"IDC_WAKEUP", CLASSINFO(wxButton)},
                                                 {"IDC_REMOVE_SELECTED", CLASSINFO(wxButton)},
                                                 {"IDC_REMOVE_ALL", CLASSINFO(wxButton)},
                                                 {"IDC_CLOSE", CLASSINFO(wxButton)}}));
    EXPECT_TRUE(Control<wxListCtrl>(dlg, "IDC_LIST_SERVER")->InReportView());
    EXPECT_TRUE(errors.Clean());
}

TEST_F(WolDialogTest, MissingResourceSaysSoOnceAndGoesOn) {
    tavori::test::ProjectResourcesUnloaded unloaded;
    tavori::test::FailingLog::ExpectErrors(true);  // the loader logs the missing resource
    wxString message, caption;
    // The message box is opened by the dialog's constructor, so the script has to be in place
    // before dlg.
    ModalScript script({Answer(&message, &caption)});
    CWOLDlg dlg(m_parent, m_path);
    EXPECT_EQ(message, wxS("Missing wxXmlResource::Get()->Load() in OnInit()?"));
    EXPECT_EQ(caption, wxS("Message"));
    dlg.InitDialog();
    tavori::test::ClickButton(&dlg,
                              "IDC_REMOVE_ALL");  // no controls: nothing to do, nothing crashes
    // The script holds a single answer, and it has been used up by the constructor.
    EXPECT_EQ(script.Remaining(), 0u);
    tavori::test::FailingLog::ExpectErrors(false);
}

TEST_F(WolDialogTest, ListsOnlyOfflineDevicesOutsideTheDialogModels) {
    WriteThreeDevices();
    m_main = std::make_unique<CWOLDeviceInfoArray>(m_path);
    tavori::StringArray seen;
    seen.Add(wxS("00-00-00-00-00-0B"));
    // The update carries the address the file has for Bravo, so it meets the stored device instead
    // of adding a new one, and Bravo counts as online from here on.
    m_main->AddOrUpdate(wxS("Bravo"), wxS("10.0.0.5"), wxS("1.0"), wxS("HR-3"), wxS("KLQ"), seen,
                        true, false);
    auto dlg = OpenDialog();
    // Two devices are missing for different reasons: Bravo is online, and hidden has the model
    // vx-100.
    EXPECT_EQ(Names(*dlg), (std::vector<wxString>{wxS("Charlie"), wxS("alpha")}));
    wxListCtrl* list = Control<wxListCtrl>(*dlg, "IDC_LIST_SERVER");
    EXPECT_EQ(list->GetColumnCount(), 3);
    wxListItem heading;
    heading.SetMask(wxLIST_MASK_TEXT);
    list->GetColumn(2, heading);
    EXPECT_EQ(heading.GetText(), wxS("MAC Address"));
    EXPECT_EQ(list->GetItemText(1, 1), wxS("NVR"));
    // The addresses of one device are joined by a comma and a space, the same form the address box
    // and the LastMac entry use.
    EXPECT_EQ(list->GetItemText(1, 2), wxS("00-00-00-00-00-0A, 00-00-00-00-00-AA"));
    // Nothing is selected and the box is empty, so only the button that needs no more than a
    // filled list is enabled.
    EXPECT_FALSE(Control<wxButton>(*dlg, "IDC_REMOVE_SELECTED")->IsEnabled());
    EXPECT_TRUE(Control<wxButton>(*dlg, "IDC_REMOVE_ALL")->IsEnabled());
    EXPECT_FALSE(Control<wxButton>(*dlg, "IDC_WAKEUP")->IsEnabled());
}

TEST_F(WolDialogTest, LastMacComesBackOnlyWhenItIsAnAddress) {
    WriteFile("[WOLInfo]\nCount=0\nLastMac=00-11-22-33-44-55\n");
    {
        // This dialog has to be gone before the file is written again, because its store writes
        // the file when it is destroyed and would replace the second LastMac.
        auto dlg = OpenDialog();
        EXPECT_EQ(Control<wxTextCtrl>(*dlg, "IDC_EDIT_MAC")->GetValue(), wxS("00-11-22-33-44-55"));
        EXPECT_TRUE(Control<wxButton>(*dlg, "IDC_WAKEUP")->IsEnabled());
    }
    // The text contains hex pairs, yet it is dropped as a whole and not cut down to 00-11.
    WriteFile("[WOLInfo]\nCount=0\nLastMac=rm -rf; 00-11\n");
    auto dlg = OpenDialog();
    EXPECT_EQ(Control<wxTextCtrl>(*dlg, "IDC_EDIT_MAC")->GetValue(), wxString());
    EXPECT_FALSE(Control<wxButton>(*dlg, "IDC_WAKEUP")->IsEnabled());
}

TEST_F(WolDialogTest, TypingFormatsTheAddressAndEnablesWakeAtTheEnd) {
    WriteThreeDevices();
    auto dlg = OpenDialog();
    wxTextCtrl* box = Control<wxTextCtrl>(*dlg, "IDC_EDIT_MAC");
    wxButton* wake = Control<wxButton>(*dlg, "IDC_WAKEUP");
    // No stored address begins with 1, so completion stays out of the way. The twelve digits make
    // six pairs, and Wake may come on only after key 11, the last one.
    const wxString keys = wxS("1a2b3c4d5e6f");
    for (size_t i = 0; i < keys.length(); ++i) {
        Type(*dlg, keys.Mid(i, 1));
        EXPECT_EQ(wake->IsEnabled(), i + 1 == keys.length()) << "after key " << i;
    }
    EXPECT_EQ(box->GetValue(), wxS("1A-2B-3C-4D-5E-6F"));

    // Completion from a stored MAC: the rest is selected and Wake stays off.
    box->Clear();
    Type(*dlg, wxS("00"));
    // All four stored devices have addresses beginning with 00; the one offered is Charlie's, the
    // first in the file, and not the lowest.
    EXPECT_EQ(box->GetValue(), wxS("00-00-00-00-00-0C"));
    long from = 0, to = 0;
    box->GetSelection(&from, &to);
    // The typed part is "00-", three characters, and a full address has 6 * 2 digits and 5 dashes,
    // 17 characters, so the selection covers 3 to 17.
    EXPECT_EQ(from, 3);
    EXPECT_EQ(to, 17);
    // The box already holds a complete address, but most of it is only a suggestion the user has
    // not accepted.
    EXPECT_FALSE(wake->IsEnabled());
    Type(*dlg, wxS("g"));  // replaces the selection and is dropped
    EXPECT_EQ(box->GetValue().Left(3), wxS("00-"));
}

TEST_F(WolDialogTest, TwoMacRowSendsTwoPackets) {
    WriteThreeDevices();
    auto dlg = OpenDialog();
    Udp receiver(INADDR_LOOPBACK, 0);
    ASSERT_TRUE(receiver.bound);
    const uint16_t port = receiver.localPort;
    // Only the destination is replaced. The packets are still built and sent by SendMagicPacket,
    // so the receiver sees what a real wake would send.
    dlg->SetWakeSender([port](const std::vector<wxString>& a) {
        wol::WakeTarget target;
        target.destination = INADDR_LOOPBACK;
        target.destinationPort = port;
        return SendMagicPacket(a, target);
    });
    wxListCtrl* list = Control<wxListCtrl>(*dlg, "IDC_LIST_SERVER");
    // Row 1 is alpha, the device with two addresses. The selection event is handled within this
    // call, so the box can be checked at once.
    list->SetItemState(1, wxLIST_STATE_SELECTED, wxLIST_STATE_SELECTED);
    EXPECT_EQ(Control<wxTextCtrl>(*dlg, "IDC_EDIT_MAC")->GetValue(),
              wxS("00-00-00-00-00-0A, 00-00-00-00-00-AA"));
    EXPECT_TRUE(Control<wxButton>(*dlg, "IDC_WAKEUP")->IsEnabled());
    EXPECT_TRUE(Control<wxButton>(*dlg, "IDC_REMOVE_SELECTED")->IsEnabled());

    wxString message, caption;
    {
        ModalScript script({Answer(&message, &caption)});
        tavori::test::ClickButton(dlg.get(), "IDC_WAKEUP");
        EXPECT_EQ(script.Remaining(), 0u);
    }
    EXPECT_EQ(caption, wxS("Message"));
    EXPECT_TRUE(message.StartsWith(wxS("Wake up command sent successfully."))) << message;
    for (uint8_t last : {0x0A, 0xAA}) {
        uint16_t source = 0;
        const std::vector<uint8_t> p = receiver.Receive(&source);
        // A magic packet has 6 bytes of 0xFF and the address 16 times, 6 + 96 = 102 bytes; here 6
        // more follow, which makes 108.
        ASSERT_EQ(p.size(), 108u);
        // The sender binds this fixed source port, which is what HeldPortShowsTheFailure relies
        // on.
        EXPECT_EQ(source, 40000);
        EXPECT_EQ(p[0], 0xFF);
        // Byte 11 ends the first copy of the address (6 + 5) and byte 101 the sixteenth (6 + 96 -
        // 1), so both ends of the repeated part are checked.
        EXPECT_EQ(p[11], last);
        EXPECT_EQ(p[101], last);
        EXPECT_EQ(p[107], 0x00);
    }
    EXPECT_TRUE(receiver.Receive(nullptr).empty());
    // The dialog is still open, so the addresses were saved by the wake itself and not when the
    // dialog closed.
    EXPECT_NE(ReadFile().find("LastMac=00-00-00-00-00-0A, 00-00-00-00-00-AA"), std::string::npos);

    // Deselecting keeps a full address in the box.
    list->SetItemState(1, 0, wxLIST_STATE_SELECTED);
    EXPECT_EQ(Control<wxTextCtrl>(*dlg, "IDC_EDIT_MAC")->GetValue(),
              wxS("00-00-00-00-00-0A, 00-00-00-00-00-AA"));
    EXPECT_FALSE(Control<wxButton>(*dlg, "IDC_REMOVE_SELECTED")->IsEnabled());
}

TEST_F(WolDialogTest, DeselectingClearsAShortText) {
    WriteThreeDevices();
    auto dlg = OpenDialog();
    wxListCtrl* list = Control<wxListCtrl>(*dlg, "IDC_LIST_SERVER");
    list->SetItemState(0, wxLIST_STATE_SELECTED, wxLIST_STATE_SELECTED);
    wxTextCtrl* box = Control<wxTextCtrl>(*dlg, "IDC_EDIT_MAC");
    // ChangeValue sends no text event, so the dialog neither formats nor completes the five
    // characters and they stay a short text.
    box->ChangeValue(wxS("00-11"));
    list->SetItemState(0, 0, wxLIST_STATE_SELECTED);
    EXPECT_EQ(box->GetValue(), wxString());
    EXPECT_FALSE(Control<wxButton>(*dlg, "IDC_WAKEUP")->IsEnabled());
}

TEST_F(WolDialogTest, HeldPortShowsTheFailure) {
    // Bound to every local address, so a later bind to port 40000 fails whichever address the
    // sender picks.
    Udp holder(INADDR_ANY, 40000);
    ASSERT_TRUE(holder.bound);
    // No file has been written, so the dialog opens with no devices and the typed address meets no
    // completion.
    auto dlg = OpenDialog();
    Type(*dlg, wxS("1a2b3c4d5e6f"));
    ASSERT_TRUE(Control<wxButton>(*dlg, "IDC_WAKEUP")->IsEnabled());
    wxString message, caption;
    ModalScript script({Answer(&message, &caption)});
    tavori::test::ClickButton(dlg.get(),
                              "IDC_WAKEUP");  // the real sender: its bind to port 40000 fails
    EXPECT_EQ(caption, wxS("Message"));
    EXPECT_EQ(message.Find(wxS("successfully")), wxNOT_FOUND) << message;
    EXPECT_NE(message.Find(wxS("40000")), wxNOT_FOUND) << message;
}

TEST_F(WolDialogTest, RefusedAddressIsReportedAndNotSent) {
    auto dlg = OpenDialog();
    Udp receiver(INADDR_LOOPBACK, 0);
    ASSERT_TRUE(receiver.bound);
    const uint16_t port = receiver.localPort;
    dlg->SetWakeSender([port](const std::vector<wxString>& a) {
        wol::WakeTarget target;
        target.destination = INADDR_LOOPBACK;
        target.destinationPort = port;
        return SendMagicPacket(a, target);
    });
    // ChangeValue goes past the formatting done while typing, which lets an address with a missing
    // last digit reach the wake command. It stands first, so the test also shows that a refusal
    // does not stop the addresses after it.
    Control<wxTextCtrl>(*dlg, "IDC_EDIT_MAC")
        ->ChangeValue(wxS("00-11-22-33-44-5, 00-11-22-33-44-55"));
    wxString message, caption;
    {
        ModalScript script({Answer(&message, &caption)});
        tavori::test::ClickButton(dlg.get(), "IDC_WAKEUP");
    }
    EXPECT_NE(message.Find(wxS("\"00-11-22-33-44-5\" is not a MAC address")), wxNOT_FOUND)
        << message;
    EXPECT_NE(message.Find(wxS("1 of 2")), wxNOT_FOUND) << message;
    const std::vector<uint8_t> p = receiver.Receive(nullptr);
    ASSERT_EQ(p.size(), 108u);  // only the good address went out
    // The last byte tells the two addresses apart: 0x55 belongs to the complete one.
    EXPECT_EQ(p[11], 0x55);
    EXPECT_TRUE(receiver.Receive(nullptr).empty());

    // An empty box sends nothing and says so instead of reporting success.
    Control<wxTextCtrl>(*dlg, "IDC_EDIT_MAC")->ChangeValue(wxString());
    ModalScript script({Answer(&message, &caption)});
    tavori::test::ClickButton(dlg.get(), "IDC_WAKEUP");
    EXPECT_EQ(message.Find(wxS("successfully")), wxNOT_FOUND) << message;
}

TEST_F(WolDialogTest, RemoveSelectedChangesTheFileAtOnce) {
    WriteThreeDevices();
    // This store and the dialog's store are read from the same file. The click has to change both,
    // or the one that writes last would bring the removed device back.
    m_main = std::make_unique<CWOLDeviceInfoArray>(m_path);
    auto dlg = OpenDialog();
    wxListCtrl* list = Control<wxListCtrl>(*dlg, "IDC_LIST_SERVER");
    list->SetItemState(0, wxLIST_STATE_SELECTED, wxLIST_STATE_SELECTED);
    tavori::test::ClickButton(dlg.get(), "IDC_REMOVE_SELECTED");
    EXPECT_EQ(m_removedDevices, (std::vector<wxString>{wxS("00-00-00-00-00-0C")}));
    EXPECT_EQ(ReadFile().find("Charlie"), std::string::npos);  // the main dialog's store saved
    EXPECT_EQ(Names(*dlg), (std::vector<wxString>{wxS("alpha"), wxS("Bravo")}));
    // Four devices less Charlie: hidden is still in the store although no row shows it.
    EXPECT_EQ(dlg->Store().GetCount(), 3u);
    // The next row is selected and its addresses put into the box.
    EXPECT_EQ(list->GetItemState(0, wxLIST_STATE_SELECTED), wxLIST_STATE_SELECTED);
    EXPECT_EQ(Control<wxTextCtrl>(*dlg, "IDC_EDIT_MAC")->GetValue(),
              wxS("00-00-00-00-00-0A, 00-00-00-00-00-AA"));
    EXPECT_TRUE(Control<wxButton>(*dlg, "IDC_WAKEUP")->IsEnabled());

    // Selecting row 1 takes the selection away from row 0, so the next click removes Bravo alone.
    list->SetItemState(1, wxLIST_STATE_SELECTED, wxLIST_STATE_SELECTED);
    tavori::test::ClickButton(
        dlg.get(), "IDC_REMOVE_SELECTED");  // the last row: the row before it is selected
    EXPECT_EQ(Names(*dlg), (std::vector<wxString>{wxS("alpha")}));
    EXPECT_EQ(list->GetItemState(0, wxLIST_STATE_SELECTED), wxLIST_STATE_SELECTED);
    tavori::test::ClickButton(dlg.get(), "IDC_REMOVE_SELECTED");
    EXPECT_EQ(list->GetItemCount(), 0);
    EXPECT_FALSE(Control<wxButton>(*dlg, "IDC_REMOVE_SELECTED")->IsEnabled());
    EXPECT_FALSE(Control<wxButton>(*dlg, "IDC_REMOVE_ALL")->IsEnabled());
    dlg.reset();  // the dialog's store writes the file last
    // Reads the file as the dialog's store left it, so a device it had failed to drop would show
    // up again here.
    CWOLDeviceInfoArray after(m_path);
    ASSERT_EQ(after.GetCount(), 1u);
    EXPECT_EQ(after.Item(0)->name, wxS("hidden"));  // a dialog model: never listed, kept
}

TEST_F(WolDialogTest, RemoveAllChangesTheFileAtOnce) {
    WriteThreeDevices();
    m_main = std::make_unique<CWOLDeviceInfoArray>(m_path);
    tavori::StringArray seen;
    seen.Add(wxS("00-00-00-00-00-0B"));
    m_main->AddOrUpdate(wxS("Bravo"), wxS("10.0.0.5"), wxS("1.0"), wxS("HR-3"), wxS("KLQ"), seen,
                        true, false);
    auto dlg = OpenDialog();
    tavori::test::ClickButton(dlg.get(), "IDC_REMOVE_ALL");
    // One event stands for the whole list, however many devices it holds.
    EXPECT_EQ(m_removedOffline, 1);
    CWOLDeviceInfoArray now(m_path);
    // Only the online device is left. Unlike the removal row by row, this also takes hidden, which
    // is offline but never had a row.
    ASSERT_EQ(now.GetCount(), 1u);  // written by the main dialog's store at once
    EXPECT_EQ(now.Item(0)->name, wxS("Bravo"));
    EXPECT_EQ(Control<wxListCtrl>(*dlg, "IDC_LIST_SERVER")->GetItemCount(), 0);
    EXPECT_EQ(Control<wxTextCtrl>(*dlg, "IDC_EDIT_MAC")->GetValue(), wxString());
    EXPECT_FALSE(Control<wxButton>(*dlg, "IDC_REMOVE_SELECTED")->IsEnabled());
    EXPECT_FALSE(Control<wxButton>(*dlg, "IDC_REMOVE_ALL")->IsEnabled());
}

TEST_F(WolDialogTest, ColumnClicksSortAndFlip) {
    // Names, models and addresses each give another order, so a sort by the wrong column shows.
    // The lower-case alpha tells a comparison that ignores case from one by character codes, which
    // would put it after Charlie.
    WriteFile("[WOLInfo]\nCount=3\n" + Device(0, "Charlie", "NAS", "0=00-00-00-00-00-03\n", 1) +
              Device(1, "alpha", "nvr", "0=00-00-00-00-00-01\n", 1) +
              Device(2, "Bravo", "KLQ", "0=00-00-00-00-00-02\n", 1));
    auto dlg = OpenDialog();
    using V = std::vector<wxString>;
    ClickColumn(*dlg, 0);
    EXPECT_EQ(Names(*dlg), (V{wxS("alpha"), wxS("Bravo"), wxS("Charlie")}));
    ClickColumn(*dlg, 0);
    EXPECT_EQ(Names(*dlg), (V{wxS("Charlie"), wxS("Bravo"), wxS("alpha")}));
    ClickColumn(*dlg, 1);  // another column starts ascending
    EXPECT_EQ(Names(*dlg), (V{wxS("Bravo"), wxS("Charlie"), wxS("alpha")}));
    // The addresses end in 01, 02 and 03 for alpha, Bravo and Charlie, so this order is ascending
    // too.
    ClickColumn(*dlg, 2);
    EXPECT_EQ(Names(*dlg), (V{wxS("alpha"), wxS("Bravo"), wxS("Charlie")}));
}

}  // namespace
}  // namespace tavori::test
