// Platform-internal, Qt display module: a BSlider as its label, a QSlider
// with tick marks and the two limit labels below it.
#ifndef QT_SLIDER_CONTROL_H
#define QT_SLIDER_CONTROL_H

#include <QtControl.h>

class QLabel;
class QSlider;

namespace BPrivate {

class QtSliderControl : public QtControl {
public:
	QtSliderControl(QWidget* window, QtInputSink sink);

	QSlider* Slider() const { return fSlider; }

protected:
	void ApplyState(const ViewSnapshot& view) override;

private:
	QLabel* fLabel;  // children of the control's widget
	QSlider* fSlider;
	QLabel* fMinLabel;
	QLabel* fMaxLabel;
	bool fApplying = false;
};

}  // namespace BPrivate

#endif
