// Platform-internal, Qt display module: a BCheckBox as a QCheckBox.
#ifndef QT_CHECK_BOX_CONTROL_H
#define QT_CHECK_BOX_CONTROL_H

#include <QtControl.h>

class QCheckBox;

namespace BPrivate {

class QtCheckBoxControl : public QtControl {
public:
	QtCheckBoxControl(QWidget* window, QtInputSink sink);

protected:
	void ApplyState(const ViewSnapshot& view) override;

private:
	QCheckBox* fCheckBox;  // the control's widget
};

}  // namespace BPrivate

#endif
