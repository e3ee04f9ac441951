// The project's object model as the dynamic report builds it: a project
// opened for writing, its root, lists of sub-objects and single objects
// (sum variables, page objects, the paper, tables, lines, cells) addressed
// by name and position, with their properties as texts. CDomItem is a thin
// typed view on the project model of reportproject.h; CDomProject opens,
// saves and closes the project.
#pragma once

#include "reports/engine/reportproject.h"

#include <QString>
#include <memory>

namespace rpt {

class CReportJob;
class CDomProject;

class CDomItem
{
public:
    // A wrapper on no object: every call on it fails with a negative result.
    CDomItem() = default;
    // Wrappers are plain values; the project owns the objects they name.
    virtual ~CDomItem() = default;

    bool IsNull() const;

    // The named sub-object or list ("Objects", "Paragraphs", "Lines", "Data" ...).
    CDomItem GetSubObject(const QString& name) const;
    // A new object of the type ("Text", "Line", "ReportContainer", "Table",
    // "Drawing", a sum variable's name ...) at a position of this list.
    CDomItem CreateItem(int position, const QString& type) const;
    // The list's item at the position.
    CDomItem GetFirstItem(int position) const;
    int GetItemCount(int& count) const;
    int DeleteItem(int position) const;
    // Negative when the object has no such property or the value does not fit it.
    int SetProperty(const QString& name, const QString& value) const;
    // The text's length; a length of 0 (or a failure) leaves value as it was.
    int GetProperty(const QString& name, QString& value) const;

private:
    friend class CDomProject;

    enum class Kind {
        Root,
        SumVars,
        SumVar,
        Objects,
        Object,
        Container,
        Regions,
        Region,
        Paragraphs,
        Paragraph,
        Tables,
        Table,
        Lines,
        LineList,
        Line,
        Cells,
        Cell,
    };
    // The handle: where the object stands in the model.
    struct Handle
    {
        Kind kind = Kind::Root;
        int index = -1; // the sum variable, object, paragraph or cell
        int object = -1;
        QList<int> table; // the table's path through the container
        int section = -1; // 0 header, 1 data, 2 footer
        int line = -1;
    };
    struct State;

    CDomItem(std::weak_ptr<State> state, const Handle& handle) : m_state(std::move(state)), m_handle(handle)
    {
    }
    CReportProject* Project() const;
    CDomItem Make(const Handle& h) const { return CDomItem(m_state, h); }
    QList<TableLine>* LineList(CReportProject* p) const;
    TableLine* Line(CReportProject* p) const;

    std::weak_ptr<State> m_state;
    Handle m_handle;
};

class CDomProject
{
public:
    // A new project that replaces the file when it is saved.
    static constexpr quint32 kOpenNew = 0x50000000u;

    CDomProject();
    ~CDomProject();

    // Opens path for a project of the type (2: list). With kOpenNew the
    // project starts empty; else the file is read. The job's declarations,
    // when given, check the tables a table reads. Negative on failure, with
    // LastErrorText() saying why.
    int Open(const CReportJob* job, int type, const QString& path, quint32 mode);
    CDomItem Root() const;
    // Saves under the name it was opened with, atomically.
    int Save();
    void Close();
    bool IsOpen() const;
    QString LastErrorText() const { return m_error; }
    const CReportProject* Project() const;

private:
    std::shared_ptr<CDomItem::State> m_state;
    QString m_path;
    QString m_error;
};

// The engine's text for a result code.
QString DomErrorText(int code);

} // namespace rpt
