// Platform-internal, Qt display module: a BSlider as its label, a QSlider
// with tick marks and the two limit labels below it. Each position the user
// moves it to is reported as it comes (ValueTracked), and the value once the
// user is done (ValueChanged): at the release of a drag, or when the keys
// have been still for kSettleTime. While it moves, a tool tip by the handle
// shows the model's words for the value.
#ifndef QT_SLIDER_CONTROL_H
#define QT_SLIDER_CONTROL_H

#include <QtControl.h>

class QLabel;
class QSlider;
class QTimer;

namespace BPrivate {

class QtSliderControl : public QtControl {
public:
	QtSliderControl(QWidget* window, QtInputSink sink);

	QSlider* Slider() const { return fSlider; }

	// How long the keys must be still before a keyboard change is reported:
	// each reported change starts a pass over every host.
	static constexpr int kSettleTime = 300;  // ms

protected:
	void ApplyState(const ViewSnapshot& view) override;
	QWidget* AccessibleWidget() const override;

private:
	void Track(int value);
	void Settle();
	void ShowValueText(const std::string& text);

	QLabel* fLabel;  // children of the control's widget
	QSlider* fSlider;
	QLabel* fMinLabel;
	QLabel* fMaxLabel;
	// Runs on the Qt thread like every widget here, so it needs no lock.
	QTimer* fSettleTimer;
	bool fApplying = false;
	// A move was reported as tracked and not yet as settled.
	bool fMoving = false;
	// The drag has ended; the value change it makes comes next.
	bool fReleased = false;
};

}  // namespace BPrivate

#endif
