#pragma once
// The editor windows for vornik-cli, which edits nothing by hand: the response editor gives the
// text back as after Cancel; the choice editor lists each showing on its output as
// TOPIC<TAB>RESPONSE-ID<TAB>CHOICE and answers Skip.

#include <ostream>

#include "platform/editors.hpp"

namespace vornik::platform {

class ConsoleResponseEditor : public ResponseEditor {
public:
    std::string edit(const ResponseShown&, std::string responseText) override { return responseText; }
};

class ConsoleChoiceEditor : public ChoiceEditor {
public:
    explicit ConsoleChoiceEditor(std::ostream& out) : out_(out) {}
    int showings = 0;
    void show(ChoiceFields& fields) override {
        out_ << fields.topic << '\t' << fields.responseId << '\t' << fields.choice << '\n';
        ++showings;
        fields.outcome = ChoiceOutcome::Skip;
    }

private:
    std::ostream& out_;
};

}  // namespace vornik::platform
