// The standard button texts of a desktop that underlines their letters, as
// GNOME's and XFCE's platform themes answer them ("&OK", "&Cancel"). Qt's
// own theme hands its texts through the installed translators under the
// context "QPlatformTheme": installed, this makes every standard button made
// afterwards read as on such a desktop.
#pragma once

#include <QMap>
#include <QString>
#include <QTranslator>

namespace testsupport {

class LetteredStandardButtons : public QTranslator
{
public:
    bool isEmpty() const override { return false; }
    QString translate(const char* context, const char* sourceText, const char* disambiguation,
                      int n) const override
    {
        Q_UNUSED(disambiguation);
        Q_UNUSED(n);
        if (qstrcmp(context, "QPlatformTheme") != 0)
            return QString();
        static const QMap<QString, QString> kTexts = {{QStringLiteral("OK"), QStringLiteral("&OK")},
                                                      {QStringLiteral("Cancel"), QStringLiteral("&Cancel")},
                                                      {QStringLiteral("Close"), QStringLiteral("&Close")},
                                                      {QStringLiteral("Save"), QStringLiteral("&Save")}};
        return kTexts.value(QString::fromLatin1(sourceText));
    }
};

} // namespace testsupport
