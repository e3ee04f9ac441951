// "Query Properties": the name and statement of a saved query. OK is taken
// only for a name no other query has and one read-only SELECT the layer
// translates; both are then saved together before the dialog closes (a
// refusal or a failed save keeps it open with what was typed). A saved
// query the notes list cannot show is saved, and the user told why.
#pragma once

#include <QDialog>
#include <QString>

class CAppContext;
class CDaoDatabase;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;

class CQueryPropsDlg : public QDialog
{
    Q_OBJECT
public:
    CQueryPropsDlg(CAppContext& context, const QString& name, const QString& sql, QWidget* parent = nullptr);
    ~CQueryPropsDlg() override;

    QString GetName() const;
    QString GetSQL() const;
    QLineEdit* GetNameEdit() const { return m_pName; }
    QPlainTextEdit* GetSqlEdit() const { return m_pSql; }
    QPushButton* GetOkButton() const { return m_pOk; }
    // Whether OK saved a change (the dialog's query now has the new texts).
    bool IsSaved() const { return m_bSaved; }

    // Edits the saved query named name; true when a change was saved (name
    // and pSql then hold the new texts). Errors are reported; the query
    // stays as it was.
    static bool EditQuery(CAppContext& context, QString& name, QWidget* parent = nullptr,
                          QString* pSql = nullptr);

    void accept() override;

private:
    // After a save: tells the user when the notes list cannot show the query.
    void TellIfNotListed(CDaoDatabase& db);

    CAppContext& m_context;
    QLineEdit* m_pName = nullptr;
    QPlainTextEdit* m_pSql = nullptr;
    QPushButton* m_pOk = nullptr;
    // The query as it was opened: the one saved to.
    QString m_originalName;
    QString m_originalSql;
    bool m_bSaved = false;
};
