// ZorvKonf: the configuration editor of Zorv.

#include "editor/start_sequence.h"
#include "platform/large_pages.h"

int main(int argc, char** argv) {
    zk::platform::UseOneGrowingHeap(); // before any thread: the data file's reader is one
    return zk::editor::RunZorvKonf(argc, argv);
}
