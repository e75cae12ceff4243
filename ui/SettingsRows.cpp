/*
 * Describes the settings screen as data: Build returns sections of rows, and each row carries an
 * id, a label key and functions that read or change one setting. Nothing is cached here, because
 * the functions ask the owner of the setting whenever they are called. The helpers fill in the
 * fields their kind of row uses, and a `visible` test is added afterwards where a row applies only
 * sometimes. For a choice, the functions for options, selection and selecting must agree on what
 * each index means.
 */
#include "ui/SettingsRows.h"

#include <iterator>

#include "ads/AdConsent.h"
#include "data/Data.h"
#include "data/DataManager.h"
#include "engine/AccessibilityOptions.h"
#include "engine/Application.h"
#include "services/PrivacyChoices.h"
#include "ui/GameStartup.h"
#include "ui/LanguageSetting.h"
#include "ui/ResultActions.h"
#include "ui/TranslateManager.h"
#include "ui/UIPopupSettingsText.h"

namespace SettingsRows {

// isOn and setOn must work on the same setting, or the switch would show something other than what
// it changes.
Row Toggle(std::string id, std::string labelKey, std::function<bool()> isOn,
           std::function<void(bool)> setOn) {
    Row r;
    r.kind = KIND::TOGGLE;
    r.id = std::move(id);
    r.labelKey = std::move(labelKey);
    r.isOn = std::move(isOn);
    r.setOn = std::move(setOn);
    return r;
}

// `selected` answers an index into the list that `options` returns, and `select` receives one, so
// a change to the order of the options has to be made in all three.
Row Choice(std::string id, std::string labelKey, std::function<std::vector<std::string>()> options,
           std::function<int()> selected, std::function<void(int)> select) {
    Row r;
    r.kind = KIND::CHOICE;
    r.id = std::move(id);
    r.labelKey = std::move(labelKey);
    r.options = std::move(options);
    r.selected = std::move(selected);
    r.select = std::move(select);
    return r;
}

// `value` may be left out, as every Button call in Build does.
Row Button(std::string id, std::string labelKey, std::function<void()> press,
           std::function<std::string()> value) {
    Row r;
    r.kind = KIND::BUTTON;
    r.id = std::move(id);
    r.labelKey = std::move(labelKey);
    r.press = std::move(press);
    r.value = std::move(value);
    return r;
}

// Carries no function that changes anything, only a text to show.
Row Info(std::string id, std::string labelKey, std::function<std::string()> value) {
    Row r;
    r.kind = KIND::INFO;
    r.id = std::move(id);
    r.labelKey = std::move(labelKey);
    r.value = std::move(value);
    return r;
}

namespace {

using LANGUAGE = TranslateManager::LANGUAGE_TYPE;

// The language choice: the device's first, then the 17 by their own names.
Row LanguageRow() {
    return Choice(
        "language", "normal325",
        [] {
            // Built at each call, so the device entry is worded in the language in use at that
            // time.
            std::vector<std::string> out{
                TranslateManager::Instance().GetTranslateText("normal326")};
            for (int l = 0; l < TranslateManager::kLanguageCount; ++l)
                out.emplace_back(LanguageSetting::NativeName(static_cast<LANGUAGE>(l)));
            return out;
        },
        [] {
            // Option 0 is the device entry, so languages are shifted by one: language 3 is option
            // 4, and select takes 1 off again. Without a stored choice the answer is 0, even
            // though a current language is set.
            return LanguageSetting::HasChoice()
                       ? static_cast<int>(TranslateManager::Instance().current()) + 1
                       : 0;
        },
        [](int i) {
            // Anything below 1 counts as the device entry, so i - 1 never goes below 0.
            if (i <= 0)
                LanguageSetting::ChooseDevice(GameStartup::DeviceLanguage());
            else
                LanguageSetting::Choose(static_cast<LANGUAGE>(i - 1));
        });
}

}  // namespace

// The rows of the settings screen, in screen order. To add one, append it to its section (or
// add a section) with the helper of its kind, e.g.
//     sound.rows.push_back(Toggle("vibration", "normal3xx", [] { return ...; },
//                                 [](bool on) { ...; }));
// and give it a `visible` test when it applies only sometimes. The screen needs nothing else.
std::vector<Section> Build() {
    std::vector<Section> sections;

    Section sound{"normal321", {}};
    // The accessors share a name: isBGMOn() reads the setting and isBGMOn(on) writes it. The sound
    // effects row works the same way.
    sound.rows.push_back(Toggle(
        "music", "normal322", [] { return DataManager::data().isBGMOn(); },
        [](bool on) { DataManager::data().isBGMOn(on); }));
    sound.rows.push_back(Toggle(
        "sound_effects", "normal323", [] { return DataManager::data().isSFXOn(); },
        [](bool on) { DataManager::data().isSFXOn(on); }));
    // The section is moved into the list, so its rows have to be appended before this line.
    sections.push_back(std::move(sound));

    Section language{"normal324", {}};
    language.rows.push_back(LanguageRow());
    sections.push_back(std::move(language));

    // What the consent screens asked, to see and change at any time.
    using PrivacyChoices::REGION;
    Section privacy{"normal327", {}};
    Row ads = Toggle(
        "personalised_ads", "normal328", [] { return AdConsent::IsPersonalised(); },
        [](bool on) { PrivacyChoices::SetPersonalisedAds(on); });
    // A function and not a fixed flag, so the region and the consent state are looked at when the
    // row is tested, not when the list is built.
    ads.visible = [] {
        return AdConsent::IsChoiceOffered() || PrivacyChoices::Region() == REGION::KOREA;
    };
    privacy.rows.push_back(std::move(ads));
    // Has no `visible` test, so unlike the ads row it does not depend on the region.
    privacy.rows.push_back(Toggle(
        "analytics", "normal329", [] { return PrivacyChoices::AnalyticsAllowed(); },
        [](bool on) { PrivacyChoices::SetAnalytics(on); }));
    Row withdraw = Button("withdraw_eu", "normal330", [] { PrivacyChoices::WithdrawEU(); });
    // Shown only in the consent region and while there is something to withdraw. Any one of the
    // three is enough: with analytics alone allowed the row appears, and with all three off it
    // does not.
    withdraw.visible = [] {
        return PrivacyChoices::Region() == REGION::CONSENT &&
               (PrivacyChoices::AcceptedEU() || AdConsent::IsPersonalised() ||
                PrivacyChoices::AnalyticsAllowed());
    };
    privacy.rows.push_back(std::move(withdraw));
    privacy.rows.push_back(
        Button("privacy_policy", "normal128", [] { ResultActions::OpenPrivacyPolicy(); }));
    // Opens the same two texts that the Korean terms screen loads, here in a single popup.
    Row terms = Button("terms_kr", "normal120", [] {
        UIPopupSettingsText::Open("normal120", {"Table/personal", "Table/term"});
    });
    terms.visible = [] { return PrivacyChoices::Region() == REGION::KOREA; };
    privacy.rows.push_back(std::move(terms));
    sections.push_back(std::move(privacy));

    Section access{"normal432", {}};
    access.rows.push_back(Toggle(
        "reduced_motion", "normal433", [] { return AccessibilityOptions::reducedMotion(); },
        [](bool on) { AccessibilityOptions::SetReducedMotion(on); }));
    access.rows.push_back(Choice(
        "text_size", "normal434",
        [] {
            // Each language writes a percentage its own way ("150 %", "%150", "150٪").
            const std::string pattern = TranslateManager::Instance().GetTranslateText("normal437");
            std::vector<std::string> out;
            // The options follow the order of kTextScales, which the two functions below rely on.
            // For 150 the pattern "{0} %" becomes "150 %"; a pattern without "{0}" is used
            // unchanged.
            for (int percent : AccessibilityOptions::kTextScales) {
                std::string t = pattern;
                if (size_t at = t.find("{0}"); at != std::string::npos)
                    t.replace(at, 3, std::to_string(percent));
                out.push_back(std::move(t));
            }
            return out;
        },
        [] {
            // Finds the position of the current percentage in the list; one that is not in it
            // counts as the first option.
            int i = 0;
            for (int percent : AccessibilityOptions::kTextScales) {
                if (percent == AccessibilityOptions::textScalePercent()) return i;
                ++i;
            }
            return 0;
        },
        [](int i) {
            // Taken from the array itself, so adding a scale needs no change here. The remainder
            // wraps an index past the end: i equal to n selects the first scale again.
            constexpr int n = static_cast<int>(std::size(AccessibilityOptions::kTextScales));
            AccessibilityOptions::SetTextScalePercent(AccessibilityOptions::kTextScales[i % n]);
        }));
    access.rows.push_back(Toggle(
        "colour_marks", "normal435", [] { return AccessibilityOptions::colourMarks(); },
        [](bool on) { AccessibilityOptions::SetColourMarks(on); }));
    access.rows.push_back(Toggle(
        "high_contrast", "normal436", [] { return AccessibilityOptions::highContrast(); },
        [](bool on) { AccessibilityOptions::SetHighContrast(on); }));
    sections.push_back(std::move(access));

    Section about{"normal331", {}};
    about.rows.push_back(Button("licences", "normal332", [] {
        UIPopupSettingsText::Open("normal332", {"Table/licences"});
    }));
    // The version is copied into a string because the row's function has to return one.
    about.rows.push_back(
        Info("version", "normal333", [] { return std::string(Application::version()); }));
    sections.push_back(std::move(about));
    return sections;
}

}  // namespace SettingsRows
