// The floor of a tray icon, for benchmarks/side_by_side.sh: a Qt program
// that does nothing but show one icon in the system tray.
#include <QApplication>
#include <QIcon>
#include <QPixmap>
#include <QSystemTrayIcon>

int
main(int argc, char** argv)
{
	QApplication application(argc, argv);
	QPixmap pixmap(16, 16);
	pixmap.fill(QColor(0, 140, 255));
	QSystemTrayIcon icon{QIcon(pixmap)};
	icon.show();
	return application.exec();
}
