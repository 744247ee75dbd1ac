// ZorvKonf: the configuration editor of Zorv.

#include "editor/start_sequence.h"

int main(int argc, char** argv) {
    return zk::editor::RunZorvKonf(argc, argv);
}
