// What the report benchmarks share: the model database built in memory from
// the shipped script, and a message service that answers every box at once.
#pragma once

#include <fstream>
#include <sstream>
#include <string>

#include "app/core/MessageService.h"
#include "platform/base/Text.h"
#include "platform/db/Connection.h"
#include "platform/db/Factory.h"

namespace benchsupport {

inline db::Connection Model() {
    std::ifstream in(std::string(FERLAN_SOURCE_DIR) + "/data/ccdata/model.sql", std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    db::Connection conn = db::Factory().NewConnection();
    conn.CreateDatabase(u":memory:", u"");
    conn.Execute(base::Utf8ToUtf16(text.str()));
    return conn;
}

// Every box answered with `answer`; no pointer, status or menus.
class QuietMessages : public ferlan::MessageService {
public:
    explicit QuietMessages(int16_t answer) : answer_(answer) {}
    int16_t ShowMessage(std::u16string_view, ferlan::IconStyle, ferlan::ButtonStyle, std::u16string_view) override {
        return answer_;
    }
    bool AskNumber(std::u16string_view, double, double&) override { return false; }
    void SetMousePointer(ferlan::MousePointer) override {}
    void status(std::u16string_view) override {}
    void ShowStatusValues(const ferlan::StatusValues&) override {}
    void ShowContextMenu(ferlan::ContextMenu) override {}

private:
    int16_t answer_;
};

} // namespace benchsupport
