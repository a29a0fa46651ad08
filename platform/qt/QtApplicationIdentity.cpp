#include <QtApplicationIdentity.h>

#include <QApplication>
#include <QPixmap>
#include <QString>

#include <QtViewImage.h>

namespace BPrivate {

QString QtApplicationIdentity::sDisplayName;

QString
QtApplicationIdentity::DisplayName()
{
	return sDisplayName;
}

QIcon
QtApplicationIdentity::IconOf(const ApplicationIdentity& identity)
{
	QIcon icon;
	for (const ViewImage& image : identity.icons) {
		QImage converted = QtViewImage::ImageOf(image);
		if (!converted.isNull())
			icon.addPixmap(QPixmap::fromImage(converted));
	}
	return icon;
}

void
QtApplicationIdentity::Apply(const ApplicationIdentity& identity)
{
	if (!identity.name.empty()) {
		QString name = QString::fromStdString(identity.name);
		// The class half of WM_CLASS (the instance half is the program
		// name Qt was started with), and the desktop entry shells group
		// the windows under.
		QCoreApplication::setApplicationName(name);
		QGuiApplication::setDesktopFileName(name);
	}
	// Kept apart from Qt's own display name, which Qt would append to
	// every window title ("Zephly Client Settings — Zephly Updater").
	if (!identity.displayName.empty())
		sDisplayName = QString::fromStdString(identity.displayName);
	QIcon icon = IconOf(identity);
	if (!icon.isNull())
		QApplication::setWindowIcon(icon);
}

}  // namespace BPrivate
