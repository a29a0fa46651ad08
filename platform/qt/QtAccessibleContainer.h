// Platform-internal, Qt display module: what a screen reader is told of the
// module's own containers, which Qt sees only as plain widgets: a window is
// a frame, or a dialog when it is a dialog of another window; a box is a
// panel inside it, never a second frame.
#ifndef QT_ACCESSIBLE_CONTAINER_H
#define QT_ACCESSIBLE_CONTAINER_H

#include <QAccessibleWidget>

namespace BPrivate {

class QtAccessibleContainer : public QAccessibleWidget {
public:
	explicit QtAccessibleContainer(QWidget* widget);

	QAccessible::Role role() const override;

	// Makes Qt describe the module's windows and boxes so from now on;
	// on the Qt thread, before the accessibility bridge starts.
	static void InstallFactory();
};

}  // namespace BPrivate

#endif
