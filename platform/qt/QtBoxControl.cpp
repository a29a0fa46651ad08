/*
 * Backs a box view with a QFrame whose frame style follows the snapshot's border style.
 */
#include <QtBoxControl.h>

#include <QFrame>

#include <InterfaceDefs.h>

namespace BPrivate {

// The base is initialised before fFrame, so Widget() can already return the new frame.
QtBoxControl::QtBoxControl(QWidget* window, QtInputSink sink) :
	QtControl(new QFrame(window), ViewKind::kBox, std::move(sink)),
	fFrame(static_cast<QFrame*>(Widget()))
{
}

void
QtBoxControl::ApplyState(const ViewSnapshot& view)
{
	switch (view.borderStyle) {
		case B_NO_BORDER:
			fFrame->setFrameStyle(QFrame::NoFrame);
			break;
		case B_FANCY_BORDER:
			fFrame->setFrameStyle(QFrame::StyledPanel | QFrame::Sunken);
			break;
		// Any other value still gets a plain outline.
		default:
			fFrame->setFrameStyle(QFrame::Box | QFrame::Plain);
			break;
	}
}

}  // namespace BPrivate
