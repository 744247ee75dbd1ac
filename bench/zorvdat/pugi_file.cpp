// bench_pugi_file parse FILE | save IN OUT: what pugixml does with a whole file, the yardstick of
// zorvdat check (a parse) and zorvdat normalize (a parse and a save). Names that start with a
// digit must be prefixed beforehand (pugixml refuses them); compare.sh does that.
#include <pugixml.hpp>

#include <cstdio>
#include <cstring>

int main(int argc, char** argv) {
    const bool parse = argc == 3 && std::strcmp(argv[1], "parse") == 0;
    const bool save = argc == 4 && std::strcmp(argv[1], "save") == 0;
    if (!parse && !save) {
        std::fprintf(stderr, "usage: bench_pugi_file parse FILE | save IN OUT\n");
        return 2;
    }
    pugi::xml_document doc;
    const pugi::xml_parse_result r = doc.load_file(argv[2], pugi::parse_default | pugi::parse_comments);
    if (!r) {
        std::fprintf(stderr, "%s: %s at offset %td\n", argv[2], r.description(), r.offset);
        return 1;
    }
    if (save && !doc.save_file(argv[3], "\t", pugi::format_default, pugi::encoding_utf8)) {
        std::fprintf(stderr, "%s: cannot write\n", argv[3]);
        return 1;
    }
    return 0;
}
