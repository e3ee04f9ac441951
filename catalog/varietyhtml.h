// What the pages of a variety and of a value table's row share: the folder
// their page files go to, the two auction search links, the picture link,
// writing a page file, and the row's [UseGraphic].
#pragma once

#include <QString>
#include <QUrl>
#include <QtGlobal>
#include <functional>

class CDaoDatabase;

namespace varietyhtml {

// Marrowdale/HTML in the user's documents.
QString PageFolder();

// The block of the two searches: the items for sale and the completed ones.
QString SearchLinksHtml(const QUrl& current, const QUrl& completed);

// The picture as a link to itself, shown at that width ("25%", "120").
QString PictureLink(const QString& path, const QString& width);

// The start of a page file: UTF-8, titled with the escaped name.
QString FileHead(const QString& name);

// Stores name as the variety's [UseGraphic]; a variety not stored yet (a new
// record of the variety sheet) carries the name into its row when it is
// saved, on the collection file pDatabase. False after a reported database
// error.
bool StoreUseGraphic(CDaoDatabase* pDatabase, qint32 varietyId, const QString& name);

} // namespace varietyhtml
