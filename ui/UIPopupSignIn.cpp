#include "ui/UIPopupSignIn.h"

#include <cctype>
#include <cmath>

#include "engine/FontLibrary.h"
#include "engine/Input.h"
#include "engine/Time.h"
#include "engine/UIButton.h"
#include "engine/UIImage.h"
#include "engine/UIText.h"
#include "services/PlayerName.h"
#include "ui/GamePopupsLayout.h"
#include "ui/GamePopupsSound.h"
#include "ui/TranslateManager.h"
#include "ui/UIToast.h"

namespace L = GamePopupsLayout;

namespace {
constexpr Color kErrorColor{1.0f, 0.55f, 0.5f, 1.0f};

// Whether the first letter with a direction writes right to left (Hebrew, Arabic and
// their neighbours).
bool IsRightToLeft(std::string_view text) {
    // Walks UTF-8 text and passes over ASCII characters that are not letters, so a name like "12
    // ab" is decided by the a. Text without a deciding letter counts as left to right.
    for (size_t i = 0; i < text.size();) {
        // The unsigned cast matters where char is signed: a byte such as 0xD7 would be negative
        // there and pass the ASCII test.
        unsigned char c = (unsigned char)text[i];
        if (c < 0x80) {
            if (std::isalpha(c)) return false;
            ++i;
            continue;
        }
        if ((c & 0xE0) == 0xC0 && i + 1 < text.size()) {
            // A two-byte character carries five bits in its first byte and six in its second. The
            // bytes D7 90 give 0x17 shifted to 0x5C0, plus 0x10, which is 0x5D0, a Hebrew letter.
            char32_t cp = ((char32_t)(c & 0x1F) << 6) | ((unsigned char)text[i + 1] & 0x3F);
            if (cp >= 0x0590 && cp <= 0x08FF) return true;
            // Characters below 0x00C0, such as the no-break space, do not decide and are skipped.
            if (cp >= 0x00C0) return false;
            i += 2;
            continue;
        }
        return false;  // three- and four-byte letters here write left to right
    }
    return false;
}
}  // namespace

UIPopupSignIn::UIPopupSignIn() : PopupBaseAnimation(std::string(ClassName)) {
    L::FillScreen(this);
    UIImage* panel = L::Panel(this, {600, 480}, {0, 120});
    m_textTitle = L::Title(panel);
    m_textExplain = L::Text(panel, "TextExplain", {520, 110}, {0, 110}, 30, L::kLabelColor);

    m_imgField = panel->AddChild<UIImage>("Field");
    m_imgField->SetSprite("panel_inset");
    m_imgField->type = UIImage::Type::Sliced;
    m_imgField->SetSize({500, 86});
    m_imgField->SetAnchoredPosition({0, 0});
    m_textName = L::Text(m_imgField, "TextName", {460, 60}, {0, 0}, 36, L::kTextColor, false);
    // Twenty letters fit once sized down; a wider name than that still ends with "…".
    m_textName->ellipsis = true;
    m_imgCaret = m_imgField->AddChild<UIImage>("Caret");
    m_imgCaret->SetSize({3, 44});
    m_imgCaret->color = L::kGoldColor;
    m_textError = L::Text(panel, "TextError", {520, 44}, {0, -66}, 24, kErrorColor);
    m_textError->SetActive(false);

    L::Button cancel = L::WideButton(panel, "BtnCancel", "btn_grey", {230, 96}, {-130, -150});
    m_btnCancel = cancel.button;
    m_textCancel = cancel.text;
    L::Button ok = L::WideButton(panel, "BtnOK", "btn_green", {230, 96}, {130, -150});
    m_btnOK = ok.button;
    m_textOK = ok.text;
}

void UIPopupSignIn::SetRequest(std::string suggested, Done done) {
    // A request still waiting is given up: one prompt answers one sign-in.
    if (m_done) {
        // The callback is moved out and the member cleared before the call, so it cannot be called
        // a second time from within itself.
        auto old = std::move(m_done);
        m_done = nullptr;
        old(std::nullopt);
    }
    m_name = PlayerName::Clean(suggested);
    m_done = std::move(done);
    // Without a result, closing by any way other than OK answers that no name was given.
    m_result.reset();
}

void UIPopupSignIn::OnActivate() {
    const TranslateManager& tm = TranslateManager::Instance();
    m_textTitle->SetText(tm.GetTranslateText("normal163"));
    m_textExplain->SetText(tm.GetTranslateText("normal164"));
    m_textCancel->SetText(tm.GetTranslateText("normal165"));
    m_textOK->SetText(tm.GetTranslateText("normal008"));
    m_placeholder = tm.GetTranslateText("normal176");
    m_caretTime = 0;
    m_textError->SetActive(false);
    Refresh();
    Input::StartTextInput();
    PopupBaseAnimation::OnActivate();
}

void UIPopupSignIn::OnDeactivate() {
    Input::StopTextInput();
    PopupBaseAnimation::OnDeactivate();
    if (m_done) {
        // The member is cleared before the call, so the callback can place a new request without
        // it being taken for this one.
        auto done = std::move(m_done);
        m_done = nullptr;
        done(std::move(m_result));
    }
    m_result.reset();
}

void UIPopupSignIn::AddButtonEvent() {
    m_btnOK->onClick.Add([this] { OnClickOK(); }, this);
    m_btnOK->onRefusedClick.Add([this] { OnClickOK(); }, this);
    m_btnCancel->onClick.Add([this] { OnClickCancel(); }, this);
}

void UIPopupSignIn::RemoveButtonEvent() {
    m_btnOK->onClick.Remove(this);
    m_btnOK->onRefusedClick.Remove(this);
    m_btnCancel->onClick.Remove(this);
}

void UIPopupSignIn::ShowRefused() {
    m_textError->SetText(TranslateManager::Instance().GetTranslateText(kRefusedKey));
    m_textError->SetActive(true);
}

bool UIPopupSignIn::CanShow(std::string_view name) {
    if (!PlayerName::HasVisible(name)) return false;
    // Every character must have a face that draws it, else the leaderboard shows a box.
    bool drawable = true;
    PlayerName::ForEachCodepoint(
        name,
        [](char32_t cp, void* ctx) {
            if (cp <= ' ') return;
            // The game's own faces, then the system's (the browser has none of the latter).
            for (bool system : {false, true})
                for (int f = 0; f < static_cast<int>(FontLibrary::Face::Count); ++f)
                    if (FontLibrary::Provides(static_cast<FontLibrary::Face>(f), false, cp, system))
                        return;
            *static_cast<bool*>(ctx) = false;
        },
        &drawable);
    return drawable;
}

void UIPopupSignIn::OnClickOK() {
    std::string clean = PlayerName::Clean(m_name);
    GamePopupsSound::PlayButton();
    if (clean.empty()) {
        // Nothing to sign in with: the prompt stays and says what it needs.
        UIToast::Show(TranslateManager::Instance().GetTranslateText("normal453"));
        return;
    }
    if (!CanShow(clean)) {
        // Refused here, where the player can still change it, rather than shown blank or as
        // boxes on the leaderboard.
        ShowRefused();
        return;
    }
    m_result = std::move(clean);
    Close();
}

void UIPopupSignIn::OnClickCancel() {
    GamePopupsSound::PlayButton();
    m_result.reset();
    Close();
}

void UIPopupSignIn::AndroidBackKey() {
    if (IsOpenComplete()) OnClickCancel();
}

void UIPopupSignIn::Update() {
    if (!IsOpenComplete()) return;
    bool changed = false;
    const std::string& typed = Input::inputString();
    if (!typed.empty()) {
        // Characters that would show nothing are not taken; the error line says why.
        if (PlayerName::Clean(typed).empty() &&
            typed.find_first_not_of(" \t") != std::string::npos && !PlayerName::HasVisible(typed))
            ShowRefused();
        std::string next = PlayerName::Clean(m_name + typed);
        // Clean trims a trailing space, which the player is still typing past.
        if (typed.back() == ' ' && !next.empty() &&
            PlayerName::Codepoints(next) < PlayerName::kMaxCodepoints)
            next += ' ';
        changed = next != m_name;
        m_name = std::move(next);
    }
    if (Input::GetKeyDown(SDLK_BACKSPACE) && !m_name.empty()) {
        m_name = PlayerName::DropLast(m_name);
        changed = true;
    }
    if (changed) {
        m_textError->SetActive(false);
        Refresh();
    }
    if (Input::GetKeyDown(SDLK_RETURN) || Input::GetKeyDown(SDLK_KP_ENTER)) OnClickOK();
    m_caretTime += Time::unscaledDeltaTime;
    const bool on = std::fmod(m_caretTime, 1.0f) < 0.6f;
    m_imgCaret->color.a = on ? 1.0f : 0.0f;
}

void UIPopupSignIn::Refresh() {
    const bool empty = m_name.empty();
    m_textName->SetText(empty ? m_placeholder : m_name);
    m_textName->color =
        empty ? Color{L::kLabelColor.r, L::kLabelColor.g, L::kLabelColor.b, 0.6f} : L::kTextColor;
    // The caret sits where the next letter goes: after the text, which for right-to-left
    // writing is its left end (and the placeholder's start when nothing is typed yet).
    const float w = L::FittedWidth(m_textName);
    const bool rtl = IsRightToLeft(empty ? m_placeholder : m_name);
    const float edge = w * 0.5f + 4;
    // The two flags act as an exclusive or. With a width of 100 the edge is 54: typed
    // left-to-right text puts the caret at 54 and right-to-left text at -54, while an empty field
    // reverses both, to the placeholder's start.
    m_imgCaret->SetAnchoredPosition({(rtl != empty) ? -edge : edge, 0});
    // The same test as in OnClickOK, so the button is active just when a click would be accepted.
    m_btnOK->interactable = !PlayerName::Clean(m_name).empty();
}
