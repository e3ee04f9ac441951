// What the progress window of a list's wait stands over.
#pragma once

#include <QApplication>
#include <QWidget>

// The modal window when one is up (a print preview), else the list itself.
inline QWidget* ProgressOwner(QWidget* list)
{
    QWidget* modal = QApplication::activeModalWidget();
    return modal ? modal : list;
}
