/*
 * libVeltrano: machine data of a temperature control unit rendered as text.
 *
 * The library reads the machine-data database (an SQLite file with the
 * unit's EEPROM image) and answers captioned view texts, the controller menu
 * tree and its parameter entries. Texts are UTF-8 with "\r\n" line ends and
 * are copied into buffers that the caller owns. All state is process-wide;
 * calls must come one at a time from one thread. No function throws.
 */
#ifndef VELTRANO_H
#define VELTRANO_H

#include <stdint.h>

#if defined(VELTRANO_BUILDING)
#define VELTRANO_API __attribute__((visibility("default")))
#else
#define VELTRANO_API
#endif

#ifdef __cplusplus
extern "C" {
#endif

/* One node of the controller menu, as Veltrano_vGetTree fills it. */
typedef struct TreeNode {
    uint16_t u16Id;       /* node id, unique */
    uint16_t u16ParentId; /* parent's id; 0 for a top-level node */
    uint16_t u16Level;    /* depth: 0 at the top, parent's level + 1 below */
    const char *pName;    /* constant UTF-8 text owned by the library */
} TreeNode;

/* One parameter entry, as Veltrano_vGetEntry fills it. The caller points
 * pValue and pLabel at its own zero-filled buffers before the call. */
typedef struct E2Entry {
    uint16_t u16NodeId; /* menu node under which the entry is shown */
    char *pValue;       /* receives the value text with its unit */
    char *pLabel;       /* receives the label text */
} E2Entry;

/* Loads the database at path; 1 when the view texts are available, else 0. */
VELTRANO_API int32_t Veltrano_vInit(const char *path);
/* Makes the view texts unavailable until the next successful load. */
VELTRANO_API void Veltrano_vReset(void);
VELTRANO_API int32_t Veltrano_bIsInitialized(void);
/* Tells the pump view whether the unit has a VPC (the text holds
 * "VPC serial no:"); returns that state, 0 for a null or empty text. */
VELTRANO_API int32_t Veltrano_bSetVPCState(const char *text, uint32_t length);
VELTRANO_API void Veltrano_vInterpretDevInfo(const uint8_t *data, uint32_t length);
VELTRANO_API void Veltrano_vInterpretDevParam(const uint8_t *data, uint32_t length);

/* Menu node of index (below Veltrano_ui16GetNumberOfNodes()). */
VELTRANO_API void Veltrano_vGetTree(uint16_t index, TreeNode *out);
VELTRANO_API uint16_t Veltrano_ui16GetNumberOfNodes(void);
/* Parameter entry of index. Index 0 reads all entries from the database at
 * path; the other indexes answer from that read. Each buffer receives at most
 * length - 1 bytes and no terminator. */
VELTRANO_API void Veltrano_vGetEntry(uint16_t index, E2Entry *out, const char *path, uint32_t length);
VELTRANO_API uint16_t Veltrano_ui16GetNumberOfEntries(void);

VELTRANO_API int32_t Veltrano_i32GetNumberOfCaptions(void);
/* Caption or view text of index, zero-terminated and cut to length - 1 bytes. */
VELTRANO_API void Veltrano_vGetCaption(int32_t index, char *buffer, uint32_t length);
VELTRANO_API void Veltrano_vGetValue(int32_t index, char *buffer, uint32_t length);

/* Function types for binding the exports by name at run time. */
typedef int32_t (*Veltrano_vInit_t)(const char *);
typedef void (*Veltrano_vReset_t)(void);
typedef int32_t (*Veltrano_bIsInitialized_t)(void);
typedef int32_t (*Veltrano_bSetVPCState_t)(const char *, uint32_t);
typedef void (*Veltrano_vInterpretDevInfo_t)(const uint8_t *, uint32_t);
typedef void (*Veltrano_vInterpretDevParam_t)(const uint8_t *, uint32_t);
typedef void (*Veltrano_vGetTree_t)(uint16_t, TreeNode *);
typedef uint16_t (*Veltrano_ui16GetNumberOfNodes_t)(void);
typedef void (*Veltrano_vGetEntry_t)(uint16_t, E2Entry *, const char *, uint32_t);
typedef uint16_t (*Veltrano_ui16GetNumberOfEntries_t)(void);
typedef int32_t (*Veltrano_i32GetNumberOfCaptions_t)(void);
typedef void (*Veltrano_vGetCaption_t)(int32_t, char *, uint32_t);
typedef void (*Veltrano_vGetValue_t)(int32_t, char *, uint32_t);

#ifdef __cplusplus
}
#endif

#endif
