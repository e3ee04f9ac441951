/*
 * Answers modal windows while a road runs, and makes the writable file copies a road starts from
 * or measures its bare side on. ModalAnswerer polls the active modal widget every 2 ms. A message
 * box goes to Answer, and any other dialog goes to the On answers in the order they were added,
 * until one claims it. FreshCopy puts a synced, read-once copy in a temporary folder. PreparedCopy
 * makes a changed copy once under a name that later runs reuse.
 */
#include "bench/support/windowroads.h"

#include "bench/support/bareroads.h"
#include "bench/support/windowstart.h"

#include <QAbstractButton>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMessageBox>
#include <cstdio>

namespace bench {

ModalAnswerer::ModalAnswerer(Questions questions) : m_questions(questions)
{
    m_timer.setInterval(2);
    QObject::connect(&m_timer, &QTimer::timeout, this, [this] { Look(); });
    m_timer.start();
}

void ModalAnswerer::Look()
{
    // Polling from a timer works because a modal dialog's exec runs a nested event loop, which
    // still fires this timer.
    QWidget* modal = QApplication::activeModalWidget();
    if (!modal)
        return;
    if (auto* box = qobject_cast<QMessageBox*>(modal)) {
        Answer(box);
        return;
    }
    for (const auto& answer : m_answers) {
        if (answer(modal))
            return;
    }
}

void ModalAnswerer::Answer(QMessageBox* box)
{
    QAbstractButton* yes = box->button(QMessageBox::Yes);
    // A YesUnnoted question is clicked before its text is recorded, so the road's own
    // confirmations never reach messages.
    if (yes && m_questions == Questions::YesUnnoted) {
        yes->click();
        return;
    }
    messages << box->text();
    std::printf("  message: %s\n", qPrintable(box->text().simplified()));
    // Refused boxes, and boxes with no Yes button, take OK; a box with neither button is rejected,
    // as closing it would be.
    if (yes && m_questions == Questions::Yes)
        yes->click();
    else if (QAbstractButton* ok = box->button(QMessageBox::Ok))
        ok->click();
    else
        box->reject();
}

QString FreshCopy(const QString& source, const QTemporaryDir& scratch)
{
    const QString copy = QDir(scratch.path()).filePath(QStringLiteral("bare.mdb"));
    if (!QFile::copy(source, copy))
        return {};
    // The copy keeps the source's mode, so the owner's write bit is added before the database is
    // opened.
    QFile::setPermissions(copy, QFile::permissions(copy) | QFileDevice::WriteOwner);
    return SyncAndRead(copy) ? copy : QString();
}

double BareChangeOnCopy(const QString& source, const std::vector<qint64>& keys, const QStringList& statements)
{
    QTemporaryDir scratch;
    const QString copy = FreshCopy(source, scratch);
    // A copy that cannot be made gives -1, the same value the header gives for an error of the
    // change itself.
    return copy.isEmpty() ? -1 : BareChange(copy, keys, statements);
}

QString PreparedCopy(const QString& file, const QString& folder, const QString& suffix,
                     const QStringList& statements, const QString& what)
{
    const QString prepared = QDir(folder).filePath(QFileInfo(file).completeBaseName() + suffix);
    // An existing prepared file is reused as it is; only a complete file carries this name,
    // because the rename is the last step.
    if (QFileInfo::exists(prepared))
        return prepared;
    // Made under another name first: a file cut short is never taken.
    const QString work = prepared + QStringLiteral(".part");
    QFile::remove(work);
    if (!QFile::copy(file, work)) {
        std::fprintf(stderr, "cannot copy %s\n", qPrintable(file));
        return QString();
    }
    QFile::setPermissions(work, QFile::permissions(work) | QFileDevice::WriteOwner);
    // Empty keys mean only the statements run; on a failed change or rename the .part file is
    // removed and an empty path answered.
    if (BareChange(work, {}, statements) < 0 || !QFile::rename(work, prepared)) {
        std::fprintf(stderr, "cannot prepare %s\n", qPrintable(prepared));
        QFile::remove(work);
        return QString();
    }
    std::printf("prepared %s: %s\n", qPrintable(prepared), qPrintable(what));
    return prepared;
}

} // namespace bench
