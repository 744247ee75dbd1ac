# An object without any section content, for an executable without resources.
.text
