#pragma once

#include <functional>

class Dialogs;
class ImportPreview;
class ObjectContext;

// File > Import…: the file panel, the file read and shown in the import dialog, and the import when
// the user confirms it there. The dialog is the views' business: `showPreview` runs it modally over
// the preview and says whether the user imported.
class RecordImportFlow {
public:
    using ShowPreview = std::function<void(ImportPreview &)>;

    RecordImportFlow(ObjectContext &context, Dialogs &dialogs);

    void setShowPreview(ShowPreview show) { showPreview_ = std::move(show); }
    void importRecords();

private:
    ObjectContext &context_;
    Dialogs &dialogs_;
    ShowPreview showPreview_;
};
