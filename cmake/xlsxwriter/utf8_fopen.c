/* minizip's fopen64 for the Windows build: the name is UTF-8, as on Linux,
   and reaches the system through its wide-character call, so that a folder
   or file name with umlauts stays itself. */
#include <stdio.h>
#include <stdlib.h>
#include <windows.h>

FILE *quarvenik_fopen_utf8(const char *name, const char *mode);

static wchar_t *Wide(const char *text) {
    int size = MultiByteToWideChar(CP_UTF8, MB_ERR_INVALID_CHARS, text, -1, NULL, 0);
    wchar_t *wide;
    if (size <= 0) return NULL;
    wide = malloc((size_t)size * sizeof(wchar_t));
    if (wide != NULL && MultiByteToWideChar(CP_UTF8, MB_ERR_INVALID_CHARS, text, -1, wide, size) != size) {
        free(wide);
        wide = NULL;
    }
    return wide;
}

FILE *quarvenik_fopen_utf8(const char *name, const char *mode) {
    wchar_t *wideName = Wide(name);
    wchar_t *wideMode = Wide(mode);
    FILE *file = NULL;
    if (wideName != NULL && wideMode != NULL) file = _wfopen(wideName, wideMode);
    free(wideName);
    free(wideMode);
    return file;
}
