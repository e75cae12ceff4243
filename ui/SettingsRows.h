#pragma once
// What the settings screen lists: sections of rows, each row a switch, a choice or a button.
// The screen builds one view per row from this list and asks the row for its state every time
// it is shown, so a row added here needs nothing else.
#include <functional>
#include <string>
#include <vector>

namespace SettingsRows {

enum class KIND : int32_t {
    TOGGLE = 0,  // a switch: isOn / setOn
    CHOICE = 1,  // a value that steps to the next on a press: options / selected / select
    BUTTON = 2,  // a press that opens or does something: press (value: optional text beside)
    INFO = 3     // a label and a value, no press
};

struct Row {
    KIND kind = KIND::INFO;
    // Stable name, for tests and logs ("music", "language").
    std::string id;
    // Translation key of the label.
    std::string labelKey;
    std::function<bool()> isOn;
    std::function<void(bool)> setOn;
    // The choices' texts as the player reads them (already translated).
    std::function<std::vector<std::string>()> options;
    std::function<int()> selected;
    std::function<void(int)> select;
    std::function<void()> press;
    std::function<std::string()> value;
    // Null: always shown.
    std::function<bool()> visible;
};

struct Section {
    std::string titleKey;
    std::vector<Row> rows;
};

// Helpers that fill a row of each kind.
Row Toggle(std::string id, std::string labelKey, std::function<bool()> isOn,
           std::function<void(bool)> setOn);
Row Choice(std::string id, std::string labelKey, std::function<std::vector<std::string>()> options,
           std::function<int()> selected, std::function<void(int)> select);
Row Button(std::string id, std::string labelKey, std::function<void()> press,
           std::function<std::string()> value = {});
Row Info(std::string id, std::string labelKey, std::function<std::string()> value);

// Every section in screen order.
std::vector<Section> Build();

}  // namespace SettingsRows
