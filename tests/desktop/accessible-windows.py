"""Walks the running program's accessibility tree (AT-SPI) as a screen
reader would and checks what each window and control is called: the
settings window, its slider's value in words as it moves, and the host
editor opened and cancelled through the tree's own actions.

usage: accessible-windows.py
Exits 0 when everything is as expected, 1 with the differences otherwise.
"""
import sys
import time

import pyatspi

SETTINGS = ("frame", "Zephly Client Settings")
EDITOR = ("dialog", "Host Editor")
SETTINGS_CONTROLS = [
	("list", "Host List"),
	("push button", "Add Host"),
	("push button", "Edit Host"),
	("push button", "Remove Host"),
	("push button", "Close"),
	("slider", "Update Frequency"),
]
EDITOR_CONTROLS = [
	("text", "Email Address"),
	("password text", "Password"),
	("text", "Hostname"),
	("text", "Domain"),
	("text", "Group"),
	("check box", "Proxy"),
	("check box", "Use NAT (Gateway)"),
	("push button", "Cancel"),
	("push button", "Save"),
]
# Minutes set through the tree, and the words the slider is then described by.
SLIDER_WORDS = [
	(1, "1 minute"),
	(90, "90 minutes"),
	(1500, "1 day 1 hour"),
	(60, "60 minutes"),
]

failures = []


def wait_for(probe, seconds=30):
	"""probe() until it returns something; None once the bound runs out."""
	deadline = time.monotonic() + seconds
	while True:
		try:
			found = probe()
		except Exception:  # the tree changes under the walk
			found = None
		if found:
			return found
		if time.monotonic() > deadline:
			return None
		time.sleep(0.1)


def walk(node):
	yield node
	for child in node:
		if child is not None:
			yield from walk(child)


def program():
	for application in pyatspi.Registry.getDesktop(0):
		if application is not None and application.name == "zephly":
			return application
	return None


def find(root, role, name):
	for node in walk(root):
		if node.getRoleName() == role and node.name == name:
			return node
	return None


def window(name):
	"""The program's window called name, whatever its role."""
	application = program()
	if application is None:
		return None
	for child in application:
		if child is not None and child.name == name:
			return child
	return None


def check_window(role_and_name, controls):
	role, title = role_and_name
	shown = wait_for(lambda: window(title))
	if shown is None:
		failures.append("no window %r" % title)
		return None
	if shown.getRoleName() != role:
		failures.append("%r is a %s, not a %s" % (title, shown.getRoleName(), role))
	for role, name in controls:
		if find(shown, role, name) is None:
			failures.append("%r has no %s %r" % (role_and_name[1], role, name))
	# Nothing the keyboard reaches is left without a name.
	for node in walk(shown):
		if node.getState().contains(pyatspi.STATE_FOCUSABLE) and not node.name:
			failures.append("%r has an unnamed %s" % (role_and_name[1], node.getRoleName()))
	return shown


def press(node):
	actions = node.queryAction()
	for index in range(actions.nActions):
		if actions.getName(index) == "Press":
			actions.doAction(index)
			return
	failures.append("%r cannot be pressed" % node.name)


def main():
	settings = check_window(SETTINGS, SETTINGS_CONTROLS)
	if settings is None:
		return report()
	slider = next((node for node in walk(settings) if node.getRoleName() == "slider"), None)
	if slider is None:
		failures.append("the settings window has no slider")
	for minutes, words in SLIDER_WORDS if slider is not None else []:
		slider.queryValue().currentValue = minutes
		if not wait_for(lambda: slider.description == words, seconds=20):
			failures.append("set to %d, the slider says %r, not %r"
				% (minutes, slider.description, words))

	press(find(settings, "push button", "Add Host"))
	editor = check_window(EDITOR, EDITOR_CONTROLS)
	if editor is not None:
		press(find(editor, "push button", "Cancel"))
		gone = wait_for(lambda: window(EDITOR[1]) is None
			or not window(EDITOR[1]).getState().contains(pyatspi.STATE_SHOWING))
		if not gone:
			failures.append("Cancel left the editor open")
	return report()


def report():
	for failure in failures:
		print("accessible-windows: " + failure, file=sys.stderr)
	return 1 if failures else 0


if __name__ == "__main__":
	sys.exit(main())
