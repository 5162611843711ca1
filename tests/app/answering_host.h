#pragma once
// A UiHost for walks through whole roads: it says OK (Yes) to everything, gives the test's files
// where files are asked for, and saves into a folder of its own.

#include <map>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "platform/uihost.h"

namespace velk::testing {

class AnsweringHost : public UiHost {
public:
    std::vector<std::string> files;  // what an open dialog gets: the first, or all
    std::string folder;              // what a folder dialog gets
    std::string saveFolder;
    std::string saveAs;   // what every save dialog gets, when set (else a new name in saveFolder)
    int saveDialogs = 0;  // the save dialogs shown
    std::vector<std::string> messages;
    // The two-choice questions and the questions whose Yes replaces data, answered with
    // twoChoiceAnswer: 1 is the first button (Yes, OK), 2 the second (No, Cancel).
    std::vector<std::string> questions;
    int twoChoiceAnswer = 1;
    MsgResult yesNoAnswer = MsgResult::Yes;  // the answer to a Yes/No message
    std::vector<std::string> focusOnNo;      // the messages shown with the focus on No
    std::vector<std::string> dialogs;  // the class of every dialog run, in order
    // Fields set before OK, by dialog class: {"COpenDataFileDlg", {{"File", "#1"}}}.
    std::map<std::string, std::vector<std::pair<std::string, std::string>>> dialogFields;

protected:
    MsgResult DoMessage(const MessageRequest& r) override
    {
        if (r.defaultNo) {
            questions.push_back(r.text);
            focusOnNo.push_back(r.text);
            if (twoChoiceAnswer != 1) return DismissResult(r.buttons);
        } else {
            messages.push_back(r.text);
        }
        switch (r.buttons) {
        case MsgButtons::YesNo:
        case MsgButtons::YesNoCancel: return yesNoAnswer;
        default: return MsgResult::Ok;
        }
    }
    int DoTwoChoice(const TwoChoiceRequest& r) override
    {
        questions.push_back(r.message);
        return twoChoiceAnswer;
    }
    std::optional<std::string> DoOpenFile(const FileRequest&) override { return files.front(); }
    std::vector<std::string> DoOpenFiles(const FileRequest&) override { return files; }
    std::optional<std::string> DoSaveFile(const FileRequest& r) override
    {
        ++saveDialogs;
        if (!saveAs.empty()) return saveAs;
        return saveFolder + "/saved" + std::to_string(saveDialogs) + (r.defaultExtension.empty() ? "" : "." + r.defaultExtension);
    }
    std::optional<std::string> DoBrowseFolder(const FolderRequest&) override { return folder; }
    std::unique_ptr<ProgressSink> DoBeginProgress(const std::string& caption) override
    {
        return std::make_unique<RecordingProgress>(caption);
    }
    bool DoRunDialog(DialogRequest& request) override
    {
        dialogs.push_back(request.DialogClass());
        const auto it = dialogFields.find(request.DialogClass());
        if (it == dialogFields.end()) return true;
        for (const auto& [name, value] : it->second)
            if (DialogField* field = request.Find(name)) field->SetFromText(value);
        return true;
    }
};

}  // namespace velk::testing
