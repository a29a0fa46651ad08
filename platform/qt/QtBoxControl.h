// Platform-internal, Qt display module: a BBox as a QFrame.
#ifndef QT_BOX_CONTROL_H
#define QT_BOX_CONTROL_H

#include <QtControl.h>

class QFrame;

namespace BPrivate {

class QtBoxControl : public QtControl {
public:
	QtBoxControl(QWidget* window, QtInputSink sink);

protected:
	void ApplyState(const ViewSnapshot& view) override;

private:
	QFrame* fFrame;  // the control's widget
};

}  // namespace BPrivate

#endif
