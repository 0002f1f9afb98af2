// SIGTERM and SIGINT become close requests to the view's pages, from the top down, so that
// a kill or a Ctrl+C ends a tracking run and closes its log as Quit does.
#pragma once

class QtDialogView;

// Once per process, on the UI thread, before the first dialog runs.
void CloseOnTermination(QtDialogView& view);
