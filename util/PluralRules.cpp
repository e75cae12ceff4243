/*
 * Chooses the wording that fits a count in a given language. Select asks Of for the plural form,
 * turns it into a keyword with Name and looks that up in a row such as "one:coin|other:coins". The
 * text it returns is a view into that row, so the row must outlive it.
 */
#include "util/PluralRules.h"

namespace {
bool IsFormName(std::string_view s) {
    return s == "zero" || s == "one" || s == "two" || s == "few" || s == "many" || s == "other";
}
}  // namespace

PluralRules::Form PluralRules::Of(int64_t n, std::string_view language) {
    // Negative counts use their magnitude, so -1 reads like 1; unsigned arithmetic also covers the
    // lowest int64.
    const uint64_t a = n < 0 ? uint64_t(0) - uint64_t(n) : uint64_t(n);
    const uint64_t m10 = a % 10, m100 = a % 100;
    if (language == "RU") {
        // 21 is One, but 11 falls through to Many.
        if (m10 == 1 && m100 != 11) return Form::One;
        // 22 is Few, while 12 to 14 are Many.
        if (m10 >= 2 && m10 <= 4 && (m100 < 12 || m100 > 14)) return Form::Few;
        return Form::Many;
    }
    if (language == "AR") {
        if (a == 0) return Form::Zero;
        if (a == 1) return Form::One;
        if (a == 2) return Form::Two;
        // 103 is Few and 111 Many; 100 to 102 are left for Other.
        if (m100 >= 3 && m100 <= 10) return Form::Few;
        if (m100 >= 11) return Form::Many;
        return Form::Other;
    }
    // 2000000 counts, 2000001 and 0 do not.
    const bool million = a != 0 && a % 1000000 == 0;
    // French and Brazilian Portuguese count zero as singular.
    if (language == "FR" || language == "PT")
        return a <= 1 ? Form::One : million ? Form::Many : Form::Other;
    if (language == "ES" || language == "IT")
        return a == 1 ? Form::One : million ? Form::Many : Form::Other;
    if (language == "EN" || language == "DE" || language == "TR")
        return a == 1 ? Form::One : Form::Other;
    // Korean, Japanese, Chinese, Thai, Indonesian, Malay, Vietnamese: no plural inflection.
    return Form::Other;
}

std::string_view PluralRules::Name(Form form) {
    switch (form) {
        case Form::Zero:
            return "zero";
        case Form::One:
            return "one";
        case Form::Two:
            return "two";
        case Form::Few:
            return "few";
        case Form::Many:
            return "many";
        default:
            return "other";
    }
}

std::string_view PluralRules::Select(std::string_view forms, int64_t n, std::string_view language) {
    const std::string_view want = Name(Of(n, language));
    std::string_view other, first;
    bool any = false;
    for (size_t at = 0; at <= forms.size();) {
        size_t end = forms.find('|', at);
        if (end == std::string_view::npos) end = forms.size();
        const std::string_view item = forms.substr(at, end - at);
        const size_t colon = item.find(':');
        const std::string_view name = item.substr(0, colon == std::string_view::npos ? 0 : colon);
        // Unknown names are skipped, so a plain text like "Time: 5" is not taken for a form and
        // comes back whole.
        if (colon != std::string_view::npos && IsFormName(name)) {
            // Only the first colon separates; later ones belong to the text.
            const std::string_view text = item.substr(colon + 1);
            if (name == want) return text;
            if (name == "other") other = text;
            if (!any) first = text;
            any = true;
        }
        at = end + 1;
    }
    if (!any) return forms;
    // A row missing the "other" form still shows a count rather than nothing.
    return other.empty() ? first : other;
}
