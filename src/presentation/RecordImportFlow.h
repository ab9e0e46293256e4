#pragma once

#include <functional>

class Dialogs;
class ImportPreview;
class OLEintrag;
class ObjectContext;

// File > Import Records…: the file panel, the file read and shown in the import dialog, and the
// import when the user confirms it there, with its progress over the window. The dialog is the
// views' business: `showPreview` runs it modally over the preview and says whether the user chose
// to import.
class RecordImportFlow {
public:
    using ShowPreview = std::function<bool(ImportPreview &)>;

    RecordImportFlow(ObjectContext &context, Dialogs &dialogs);

    void setShowPreview(ShowPreview show) { showPreview_ = std::move(show); }
    // The earliest record imported, for the records view to show; none when nothing was imported.
    OLEintrag *importRecords();

private:
    ObjectContext &context_;
    Dialogs &dialogs_;
    ShowPreview showPreview_;
};
