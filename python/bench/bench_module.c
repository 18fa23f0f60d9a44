/* SPDX-License-Identifier: MIT */
/* _evaluator_bench: what the Python package's benchmark measures evaluate() against, built for the
   benchmark alone and never installed. floor() is a function of evaluate's own kind that takes
   its arguments as evaluate takes them and returns an int without evaluating: what any call of
   the module costs at least. c_call() times the C interface's own call over a list of texts,
   from C, as a C program calls it. call_held() and call_released() make the C call with the GIL
   held and released, and release_cost() times the GIL's release and retaking alone. */
#include <Python.h>

#include <stdlib.h>
#include <time.h>

#include "arguments.h"
#include "evaluator.h"

static PyObject *floor_of_a_call(PyObject *module, PyObject *const *args, Py_ssize_t nargs,
                                 PyObject *kwnames) {
    (void)module;
    static const char *const names[] = {"text", "strict"};
    PyObject *object = NULL;
    int strict = 0;
    if (read_arguments("floor", args, nargs, kwnames, names, 1, &object, &strict) < 0) {
        return NULL;
    }
    struct text t;
    Py_buffer view;
    if (take_text(object, &t, &view, "floor()") < 0) {
        return NULL;
    }
    give_text_back(&t);
    return PyLong_FromLong(0);
}

static double now_ns(void) {
    struct timespec at;
    clock_gettime(CLOCK_MONOTONIC, &at);
    return (double)at.tv_sec * 1e9 + (double)at.tv_nsec;
}

/* c_call(texts, strict): ns per text of evaluator_evaluate_with over a list of bytes, with a
   256-byte buffer for the words, in one timed pass. */
static PyObject *c_call(PyObject *module, PyObject *args) {
    (void)module;
    PyObject *texts = NULL;
    int strict = 0;
    if (!PyArg_ParseTuple(args, "Op", &texts, &strict)) {
        return NULL;
    }
    const Py_ssize_t n = PyList_Size(texts);
    if (n <= 0) {
        return PyErr_Occurred() ? NULL : PyFloat_FromDouble(0);
    }
    const char **bytes = malloc(sizeof *bytes * (size_t)n);
    size_t *sizes = malloc(sizeof *sizes * (size_t)n);
    if (bytes == NULL || sizes == NULL) {
        free(bytes);
        free(sizes);
        return PyErr_NoMemory();
    }
    for (Py_ssize_t i = 0; i < n; i++) {
        Py_ssize_t size = 0;
        char *text = NULL;
        if (PyBytes_AsStringAndSize(PyList_GetItem(texts, i), &text, &size) < 0) {
            free(bytes);
            free(sizes);
            return NULL;
        }
        bytes[i] = text;
        sizes[i] = (size_t)size;
    }
    const int rules = strict ? EVALUATOR_STRICT_RULES : EVALUATOR_CLASSIC_RULES;
    struct evaluator_ending ending;
    char words[256];
    long sum = 0; /* what the calls give, used, so that none can be left out */
    const double start = now_ns();
    for (Py_ssize_t i = 0; i < n; i++) {
        sum +=
            evaluator_evaluate_with(bytes[i], sizes[i], rules, &ending, words, sizeof words) + ending.value;
    }
    const double elapsed = now_ns() - start;
    free(bytes);
    free(sizes);
    return Py_BuildValue("dl", elapsed / (double)n, sum);
}

/* call_held(text) and call_released(text): the C call on a bytes, with the GIL held throughout,
   and released around it, as evaluate() does for a long text. */
static PyObject *call_with(PyObject *text, int release) {
    char *bytes = NULL;
    Py_ssize_t size = 0;
    if (PyBytes_AsStringAndSize(text, &bytes, &size) < 0) {
        return NULL;
    }
    struct evaluator_ending ending;
    char words[256];
    if (release) {
        Py_BEGIN_ALLOW_THREADS
        evaluator_evaluate_with(bytes, (size_t)size, EVALUATOR_CLASSIC_RULES, &ending, words, sizeof words);
        Py_END_ALLOW_THREADS
    } else {
        evaluator_evaluate_with(bytes, (size_t)size, EVALUATOR_CLASSIC_RULES, &ending, words, sizeof words);
    }
    return PyLong_FromLong(ending.value);
}

static PyObject *call_held(PyObject *module, PyObject *text) {
    (void)module;
    return call_with(text, 0);
}

static PyObject *call_released(PyObject *module, PyObject *text) {
    (void)module;
    return call_with(text, 1);
}

/* release_cost(rounds): ns of one release and retaking of the GIL, no other thread waiting. */
static PyObject *release_cost(PyObject *module, PyObject *arg) {
    (void)module;
    const long rounds = PyLong_AsLong(arg);
    if (rounds <= 0) {
        return PyErr_Occurred() ? NULL : PyFloat_FromDouble(0);
    }
    const double start = now_ns();
    for (long i = 0; i < rounds; i++) {
        Py_BEGIN_ALLOW_THREADS
        Py_END_ALLOW_THREADS
    }
    return PyFloat_FromDouble((now_ns() - start) / (double)rounds);
}

static PyMethodDef methods[] = {
    {"floor", (PyCFunction)(void (*)(void))floor_of_a_call, METH_FASTCALL | METH_KEYWORDS,
     "floor(text, *, strict=False): takes a text as evaluate() does and returns 0."},
    {"c_call", c_call, METH_VARARGS,
     "c_call(texts, strict): (ns per text of the C call, a sum of what it gave)."},
    {"call_held", call_held, METH_O, "call_held(text): the C call's value, the GIL held throughout."},
    {"call_released", call_released, METH_O,
     "call_released(text): the C call's value, the GIL released around it."},
    {"release_cost", release_cost, METH_O,
     "release_cost(rounds): ns of one release and retaking of the GIL."},
    {NULL, NULL, 0, NULL},
};

static struct PyModuleDef module_def = {
    PyModuleDef_HEAD_INIT,
    "_evaluator_bench",
    "What the Python package's benchmark measures against.",
    0,
    methods,
    NULL,
    NULL,
    NULL,
    NULL,
};

PyMODINIT_FUNC
PyInit__evaluator_bench(void) { // NOLINT(readability-identifier-naming): the name import looks for
    return PyModuleDef_Init(&module_def);
}
