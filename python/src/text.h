/* SPDX-License-Identifier: MIT */
/* text: how the module takes a text from Python. A str is read as its UTF-8 bytes, which CPython
   keeps with the str once made (an ASCII str's are its own characters); anything else through the
   buffer protocol, without a copy. The benchmark's module takes its texts the same way, so that
   its floor pays what evaluate pays to read one. */
#ifndef EVALUATOR_TEXT_H
#define EVALUATOR_TEXT_H

#include <Python.h>

#include <stddef.h>

struct text {
    PyObject *object;  /* the caller's, borrowed */
    const char *bytes; /* the UTF-8 bytes of a str, or the buffer of a bytes-like object */
    Py_ssize_t size;
    Py_buffer view;    /* the buffer, held until give_text_back, for a bytes-like object */
    int viewed;
    int is_str;        /* offsets are then counted in code points */
    /* A str or a bytes cannot change while the call reads it with the GIL released; another
       buffer (a bytearray, a memoryview of one, an mmap) can, by another thread. */
    int immutable;
};

/* Takes `object`'s bytes into `*t`; 0, or -1 with an exception set: UnicodeEncodeError for a str
   with no UTF-8 form (a lone surrogate), a TypeError naming `who` for an object that is neither a
   str nor a bytes-like object, or the buffer's own error (a buffer that is not contiguous). */
static inline int take_text(PyObject *object, struct text *t, const char *who) {
    t->object = object;
    t->viewed = 0;
    if (PyUnicode_Check(object)) {
        t->is_str = 1;
        t->immutable = 1;
        t->bytes = PyUnicode_AsUTF8AndSize(object, &t->size);
        return t->bytes == NULL ? -1 : 0;
    }
    t->is_str = 0;
    if (!PyObject_CheckBuffer(object)) {
        PyObject *name = PyType_GetName(Py_TYPE(object));
        if (name != NULL) {
            PyErr_Format(PyExc_TypeError, "%s takes a str or a bytes-like object, not %U", who, name);
            Py_DECREF(name);
        }
        return -1;
    }
    if (PyObject_GetBuffer(object, &t->view, PyBUF_SIMPLE) < 0) {
        return -1;
    }
    t->viewed = 1;
    t->immutable = PyBytes_Check(object);
    t->bytes = (const char *)t->view.buf;
    t->size = t->view.len;
    return 0;
}

/* Releases what take_text holds. */
static inline void give_text_back(struct text *t) {
    if (t->viewed) {
        PyBuffer_Release(&t->view);
        t->viewed = 0;
    }
}

#endif
