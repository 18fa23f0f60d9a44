/* SPDX-License-Identifier: MIT */
/* arguments: how the module takes its arguments from Python: a text, and flags by keyword. A str
   is read as its UTF-8 bytes, which CPython keeps with the str once made (an ASCII str's are its
   own characters); anything else through the buffer protocol, without a copy. The benchmark's
   module takes its arguments the same way, so that its floor pays what evaluate pays for them. */
#ifndef EVALUATOR_ARGUMENTS_H
#define EVALUATOR_ARGUMENTS_H

#include <Python.h>

#include <stddef.h>

struct text {
    PyObject *object;  /* the caller's, borrowed */
    const char *bytes; /* the UTF-8 bytes of a str, or the buffer of a bytes-like object */
    Py_ssize_t size;
    Py_buffer *view; /* a bytes-like object's buffer, held until give_text_back; else NULL */
    int is_str;      /* offsets are then counted in code points */
    /* A str or a bytes cannot change while the call reads it with the GIL released; another
       buffer (a bytearray, a memoryview of one, an mmap) can, by another thread. */
    int immutable;
};

/* Takes `object`'s bytes into `*t`, a bytes-like object's buffer into `*view`; 0, or -1 with an
   exception set: UnicodeEncodeError for a str with no UTF-8 form (a lone surrogate), a TypeError
   naming `who` for an object that is neither a str nor a bytes-like object, or the buffer's own
   error (a buffer that is not contiguous). */
static inline int take_text(PyObject *object, struct text *t, Py_buffer *view, const char *who) {
    t->object = object;
    t->view = NULL;
    t->is_str = 0;
    t->immutable = 0;
    if (PyUnicode_Check(object)) {
        t->is_str = 1;
        t->immutable = 1;
        t->bytes = PyUnicode_AsUTF8AndSize(object, &t->size);
        return t->bytes == NULL ? -1 : 0;
    }
    if (!PyObject_CheckBuffer(object)) {
        PyObject *name = PyType_GetName(Py_TYPE(object));
        if (name != NULL) {
            PyErr_Format(PyExc_TypeError, "%s takes a str or a bytes-like object, not %U", who, name);
            Py_DECREF(name);
        }
        return -1;
    }
    if (PyObject_GetBuffer(object, view, PyBUF_SIMPLE) < 0) {
        return -1;
    }
    t->view = view;
    t->immutable = PyBytes_Check(object);
    t->bytes = (const char *)view->buf;
    t->size = view->len;
    return 0;
}

/* Releases what take_text holds. */
static inline void give_text_back(struct text *t) {
    if (t->view != NULL) {
        PyBuffer_Release(t->view);
        t->view = NULL;
    }
}

/* The arguments of a call f(first, *, flag=False, ...): `names` names the first, which comes by
   position or by keyword, then the flags, which come by keyword alone, each read by its truth. */
static inline int read_arguments(const char *who, PyObject *const *args, Py_ssize_t nargs, PyObject *kwnames,
                                 const char *const *names, int flag_count, PyObject **first, int *flags) {
    *first = nargs >= 1 ? args[0] : NULL;
    for (int i = 0; i < flag_count; i++) {
        flags[i] = 0;
    }
    if (nargs > 1) {
        PyErr_Format(PyExc_TypeError, "%s() takes 1 positional argument but %zd were given", who, nargs);
        return -1;
    }
    const Py_ssize_t keywords = kwnames == NULL ? 0 : PyTuple_Size(kwnames);
    for (Py_ssize_t k = 0; k < keywords; k++) {
        PyObject *name = PyTuple_GetItem(kwnames, k);
        PyObject *value = args[nargs + k];
        if (PyUnicode_CompareWithASCIIString(name, names[0]) == 0) {
            if (*first != NULL) {
                PyErr_Format(PyExc_TypeError, "%s() got multiple values for argument '%s'", who, names[0]);
                return -1;
            }
            *first = value;
            continue;
        }
        int i = 0;
        while (i < flag_count && PyUnicode_CompareWithASCIIString(name, names[i + 1]) != 0) {
            i++;
        }
        if (i == flag_count) {
            PyErr_Format(PyExc_TypeError, "%s() got an unexpected keyword argument '%U'", who, name);
            return -1;
        }
        if ((flags[i] = PyObject_IsTrue(value)) < 0) {
            return -1;
        }
    }
    if (*first == NULL) {
        PyErr_Format(PyExc_TypeError, "%s() missing required argument '%s'", who, names[0]);
        return -1;
    }
    return 0;
}

#endif
