/*
 * Takes a print job's note totals once and caches them until the next NewJob. Take starts a
 * totalsrun::Run when none is pending and waits on it with progress over ProgressOwner. It falls
 * back to the window's own sums when no run could start, or when the run ended neither summed nor
 * cancelled. NewJob drops the cached sums and any run; EndJob drops only the run.
 */
#include "collection/lists/printedtotals.h"

#include "collection/lists/notetotalsrun.h"
#include "collection/lists/progressowner.h"
#include "data/context/appcontext.h"
#include "data/file/readerconnect.h"
#include "platform/dao/daodatabase.h"

#include <utility>

CPrintedTotals::CPrintedTotals(CAppContext& context, QWidget* list, PrintedTotalsSources sources)
    : m_context(context), m_pList(list), m_sources(std::move(sources))
{
}

CPrintedTotals::~CPrintedTotals() = default;

void CPrintedTotals::NewJob()
{
    m_pRun.reset();
    m_totals = {};
    m_taken = false;
}

void CPrintedTotals::EndJob()
{
    m_pRun.reset();
}

void CPrintedTotals::StartBeside(bool selectedOnly)
{
    // Any earlier run is dropped first, so an unmet precondition below leaves m_pRun null and Take
    // turns to the window's sums.
    m_pRun.reset();
    CDaoDatabase* pDatabase = m_context.Database();
    if (!pDatabase || !pDatabase->IsOpen())
        return;
    const NoteSelection selection = m_sources.selection();
    if (!selection.pRows || !selection.HasRowStatement())
        return;
    totalsrun::Job job;
    job.path = pDatabase->GetName();
    job.connect = ReaderConnect(m_context.File());
    job.query = selection.query;
    job.all = !selectedOnly;
    if (selectedOnly) {
        // A few rows are read here at once.
        if (selection.rows.size() <= notetotals::kRowsReadOneByOne)
            return;
        // Only the selected rows' keys go to the run; job.all is false here, so it does not sum
        // every row.
        job.selectedKeys = notetotals::SelectedKeys(selection);
    }
    if (totalsrun::CanRun(job))
        m_pRun = std::make_shared<totalsrun::Run>(std::move(job));
}

bool CPrintedTotals::Take(bool selectedOnly, NoteTotals& totals)
{
    if (!m_taken) {
        // Started here, and again after a Cancel stopped them.
        if (!m_pRun)
            StartBeside(selectedOnly);
        if (m_pRun) {
            NoteTotals all;
            NoteTotals selected;
            const totalsrun::Outcome outcome = m_pRun->Wait(ProgressOwner(m_pList), all, selected);
            m_pRun.reset();
            // A Cancel leaves m_taken false and m_pRun null, so the next Take starts a fresh run.
            if (outcome == totalsrun::Outcome::Cancelled)
                return false;
            if (outcome == totalsrun::Outcome::Summed) {
                m_totals = selectedOnly ? selected : all;
                m_taken = true;
            }
        }
        // Reached with no run, or with an outcome other than Summed or Cancelled.
        if (!m_taken) {
            const std::optional<NoteTotals> sums = m_sources.onWindow(selectedOnly);
            if (!sums)
                return false;
            m_totals = *sums;
            m_taken = true;
        }
    }
    // Later calls in the same job return these cached sums even when selectedOnly differs from the
    // first call's.
    totals = m_totals;
    return true;
}
