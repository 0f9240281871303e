#pragma once

#include "lint/Diagnostics.h"
#include "widgets/UiContext.h"

#include <QDateTime>
#include <QDialog>

#include <functional>

class QLabel;
class QLineEdit;
class ReportListView;
class QPushButton;
class QTreeWidget;

// "2 serious, 1 warning", or the text for none; the main window's badge says the same.
QString diagnosticCountText(const TextTable &texts, const DiagnosticCount &count);

// Every finding of the open configuration at once, most serious first: what the
// editors' OK refuses and what the checks beyond it warn about. Enter or a
// double-click opens the editor on the finding's cell or field.
class TFDiagnostics : public QDialog
{
    Q_OBJECT
public:
    // Opens the finding's editor; true when the editor saved its file.
    using OpenEditor = std::function<bool(const Diagnostic &)>;
    using Clock = std::function<QDateTime()>;

    TFDiagnostics(UiContext &ctx, OpenEditor openEditor, Clock now, QWidget *parent = nullptr);
    void Set_Lang();
    // Reads the files again and lists what they hold now.
    void refresh();
    const QList<Diagnostic> &diagnostics() const { return m_found; }
    // What the last refresh found, or why it found nothing.
    Result<QList<Diagnostic>> lastResult() const;

protected:
    void showEvent(QShowEvent *event) override;

private:
    void createControls();
    void showList();
    void openFinding(int index);
    void Btn_ExportClick();

    UiContext &m_ctx;
    OpenEditor m_openEditor;
    Clock m_now;
    QList<Diagnostic> m_found;
    QString m_error;

    QLabel *L_SW_Code = nullptr;
    QLabel *L_SW_Desc = nullptr;
    QTreeWidget *LV_Findings = nullptr;
    QLabel *L_Count = nullptr;
    QLineEdit *E_Filter = nullptr;
    ReportListView *m_view = nullptr;
    QPushButton *Btn_Export = nullptr;
    QPushButton *Btn_Close = nullptr;
};
