// What the window bench's roads share beside the window itself: the modal
// windows answered as a user answers them, and the files a road starts from
// or measures its bare side on.
#pragma once

#include <QApplication>
#include <QObject>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>
#include <QTimer>
#include <functional>
#include <vector>

class QMessageBox;

namespace bench {

// How a message box with a Yes is answered.
enum class Questions {
    Refused,    // never Yes: OK when there is one, else closed; its text noted
    Yes,        // Yes pressed; its text noted as any message's
    YesUnnoted, // Yes pressed and not noted (the road's own confirmation)
};

// Looks at the active modal window every 2 ms: a message box is answered
// as questions says (its text printed and kept in messages unless it is an
// unnoted question, OK pressed, else closed); a dialog of a class given to
// On is answered by its answer; any other modal window is left alone.
class ModalAnswerer : public QObject
{
public:
    explicit ModalAnswerer(Questions questions);

    // The answer of a dialog of class Dialog while it is the active modal
    // window (the class needs Q_OBJECT). The first fitting answer runs.
    template <class Dialog> void On(std::function<void(Dialog*)> answer)
    {
        m_answers.push_back([answer = std::move(answer)](QWidget* modal) {
            auto* dialog = qobject_cast<Dialog*>(modal);
            if (dialog)
                answer(dialog);
            return dialog != nullptr;
        });
    }

    // The texts of the message boxes answered, questions as questions says.
    QStringList messages;

private:
    void Look();
    void Answer(QMessageBox* box);

    Questions m_questions;
    std::vector<std::function<bool(QWidget*)>> m_answers;
    QTimer m_timer;
};

// A fresh copy of source in scratch, writable, synced and read once (as
// the road's own copy was at its start); empty when it cannot be made.
QString FreshCopy(const QString& source, const QTemporaryDir& scratch);

// The bare change (BareChange: the ids into "chosen", the statements in one
// transaction) on a fresh copy of source: milliseconds, -1 on an error.
double BareChangeOnCopy(const QString& source, const std::vector<qint64>& keys,
                        const QStringList& statements);

// The file a road starts from: a copy of file changed by statements (in one
// transaction), made once as folder/<file's base name><suffix> and kept
// there; what tells the line printed when it was made. Empty when it cannot
// be made (printed).
QString PreparedCopy(const QString& file, const QString& folder, const QString& suffix,
                     const QStringList& statements, const QString& what);

} // namespace bench
