// The administrator login (stored and interactive) and the settings-result report.
#include <wx/defs.h>
#include <wx/intl.h>

#include "Ravlo_NAS_Dll_Internal.h"

namespace {
// Counted in characters, not bytes: 16 characters take at most 64 bytes in UTF-8, which fits a
// SERVER_TEXT_SIZE field of 101 with its NUL.
constexpr int kLoginFieldChars = 16;
constexpr int kLoginTimeoutMs = 3000;

// A device's text for the dialog: UTF-8 when it is, byte for byte otherwise.
wxString DeviceText(const char* text) {
    wxString converted = wxString::FromUTF8(text);
    // FromUTF8 gives an empty string for bytes that are not valid UTF-8, so an empty result from
    // non-empty text selects the byte-for-byte conversion. Null or empty text stays empty.
    if (converted.empty() && text && *text) converted = wxString::From8BitData(text);
    return converted;
}

// Cuts before converting, so a multi-byte UTF-8 sequence is not split at the limit.
std::string CutToChars(const wxString& text, size_t chars) {
    return std::string(text.Left(chars).utf8_str().data());
}
}  // namespace

// Judges a login answer: 1 for status 0; otherwise tells the user and gives -4.
static int JudgeLoginAnswer(Ravlo_NAS_Dll& core, const DEVICE_ANSWER& answer) {
    // Besides the sender this checks that a whole header is there, so it has to come before
    // ReadPacketHeader.
    if (core.CheckAnswerSource(answer.senderIp, answer.data(), answer.length()) != DEVICE_SUCCESS)
        return DEVICE_UNUSABLE;
    PACKET_HEADER header;
    ReadPacketHeader(answer.data(), answer.length(), header);
    if (header.status == 0) return DEVICE_SUCCESS;
    if (UiBridge* ui = core.GetUiBridge())
        ui->ShowMessage(wxGetTranslation("Incorrect name or password, please try again."),
                        wxGetTranslation("Error"), wxOK | wxICON_EXCLAMATION | wxCENTRE, nullptr);
    return DEVICE_LOGIN_REJECTED;
}

int Ravlo_NAS_Dll::CheckStoredLogin(const wxString& macText) {
    DEVICE_ANSWER answer;
    const int result = RunDeviceCommand(
        macText, CMD_LOGIN_CHECK,
        [](const SERVER_NODE& node, PACKET_TAG_LIST& tags) { AddAccountTags(tags, node); }, nullptr,
        kLoginTimeoutMs, JUDGE_NONE, &answer);
    if (result != DEVICE_SUCCESS) return result;
    return JudgeLoginAnswer(*this, answer);
}

int Ravlo_NAS_Dll::LoginCheck(const wxString& macText) {
    if (m_skipPasswordCheck) return DEVICE_SUCCESS;
    SERVER_NODE node;
    if (GetServerByMac(macText, &node) < 0) return DEVICE_UNUSABLE;
    if (!EnsureSockets()) return DEVICE_NO_ENDPOINT;
    if (!m_ui) return DEVICE_CANCELLED;  // nobody to ask

    // Declared outside the block because the prompt is destroyed at the closing brace, before the
    // request goes out and may show its own wait dialog.
    std::string name, password;
    {
        // The prompt lives for the whole login and goes away on every way out.
        std::unique_ptr<LoginPrompt> prompt =
            m_ui->CreateLoginPrompt(DeviceText(node.name), DeviceText(node.adminName));
        if (!prompt) return DEVICE_CANCELLED;
        // Only an empty name brings the same dialog back; an empty password is accepted and sent
        // as it is.
        for (;;) {
            if (prompt->ShowModal() == WAIT_RESULT_CANCEL) return DEVICE_CANCELLED;
            if (!prompt->GetUserName().empty()) break;
        }
        name = CutToChars(prompt->GetUserName(), kLoginFieldChars);
        password = CutToChars(prompt->GetPassword(), kLoginFieldChars);
    }

    DEVICE_ANSWER answer;
    // Sends the account just typed instead of the stored one that CheckStoredLogin uses.
    const int result = RunDeviceCommand(
        macText, CMD_LOGIN_CHECK,
        [&](const SERVER_NODE&, PACKET_TAG_LIST& tags) {
            AddTagString(tags, TAG_USER_NAME, name.c_str());
            AddTagString(tags, TAG_PASSWORD, password.c_str());
        },
        nullptr, kLoginTimeoutMs, JUDGE_NONE, &answer);
    if (result != DEVICE_SUCCESS) return result;
    const int judged = JudgeLoginAnswer(*this, answer);
    if (judged != DEVICE_SUCCESS) return judged;
    // Reached only after both the command result and the header status were good, so a rejected,
    // cancelled or unanswered login does not replace the account.
    SetServerAccount(macText, name.c_str(), password.c_str());
    return DEVICE_SUCCESS;
}

int Ravlo_NAS_Dll::ReportSettingResult(const uint8_t* answer, int length,
                                       const wxString& deviceName) {
    int status = 0;
    if (GetAnswerStatus(answer, length, &status) != DEVICE_SUCCESS) return DEVICE_UNUSABLE;
    if (m_ui) {
        // A busy device and a failed write are captioned "Error", the rest with the name.
        const bool named = status != 1 && status != 2;
        m_ui->ShowMessage(wxGetTranslation(SettingStatusKey(status)),
                          named ? deviceName : wxGetTranslation("Error"),
                          wxOK | (status == 0 ? wxICON_INFORMATION : wxICON_ERROR), nullptr);
    }
    return status == 0 ? DEVICE_SUCCESS : DEVICE_UNUSABLE;
}
