/* SPDX-License-Identifier: MIT */
/* evaluator._evaluator: the library's C interface as a Python module, on the stable ABI of Python
   3.11 and later. evaluate() gives a text's value or raises the exception of its ending's kind;
   evaluate_many() gives each text of an iterable its value or its exception, evaluating them with
   the GIL released. The exception types live in the module's state, one set per module object, so
   that the module loads into every interpreter of a process. It calls evaluator_evaluate_with,
   evaluator_kind_name and evaluator_version, and nothing else of the library. */
#include <Python.h>

#include <limits.h>
#include <string.h>

#include "arguments.h"
#include "evaluator.h"

/* The kinds that this module knows, by their C numbers, 1 to last_kind; a kind above them, from a
   newer library, raises EvaluationError itself. */
enum { last_kind = EVALUATOR_MALFORMED_TOKEN };

/* A text, or a batch's chunk of texts, at least this long is evaluated with the GIL released.
   Below it, the GIL's passing between threads that evaluate at once costs more than they gain
   (python/bench prints both sides: two threads' calls with the GIL held and released, by length). */
enum { release_gil_at = 8192 };

/* Words of up to this many bytes are written where the call keeps its ending; longer ones (an
   operand out of range quotes its whole token) take a second evaluation into a buffer of their
   size. */
enum { inline_words = 64 };

/* How many of evaluate_many's chunks the module keeps for its next calls: one for each thread that
   evaluates a batch at once, up to this many. */
enum { spare_chunks = 4 };

struct chunk;

typedef struct {
    PyObject *error;                /* EvaluationError */
    PyObject *kinds[last_kind + 1]; /* the class of each kind, by its number; [0] unused */
    /* Chunks that calls have given back, taken and given back with the GIL held: a chunk's pages,
       once touched, need no faulting in again. */
    struct chunk *spares[spare_chunks];
    int spare_count;
} module_state;

static module_state *state_of(PyObject *module) {
    return (module_state *)PyModule_GetState(module);
}

/* ---- The exceptions ---------------------------------------------------------------------------
   An ending's exception holds its words, kind and offset as its args, (words, kind, offset), so
   that it is made in one call of its class and pickles as every exception does, by its class and
   args. kind_name, words, kind and offset read them; str() gives the words. */

static PyObject *arg(PyObject *self, Py_ssize_t i) {
    PyObject *args = PyObject_GetAttrString(self, "args");
    if (args == NULL) {
        return NULL;
    }
    PyObject *item = PyTuple_Check(args) && PyTuple_Size(args) > i ? PyTuple_GetItem(args, i) : Py_None;
    Py_INCREF(item);
    Py_DECREF(args);
    return item;
}

static PyObject *error_words(PyObject *self, void *closure) {
    (void)closure;
    return arg(self, 0);
}

static PyObject *error_kind(PyObject *self, void *closure) {
    (void)closure;
    return arg(self, 1);
}

static PyObject *error_offset(PyObject *self, void *closure) {
    (void)closure;
    return arg(self, 2);
}

static PyObject *error_kind_name(PyObject *self, void *closure) {
    (void)closure;
    PyObject *kind = arg(self, 1);
    if (kind == NULL || kind == Py_None) {
        return kind;
    }
    const long number = PyLong_AsLong(kind);
    Py_DECREF(kind);
    if (number == -1 && PyErr_Occurred()) {
        return NULL;
    }
    return PyUnicode_FromString(evaluator_kind_name(number < INT_MIN || number > INT_MAX ? -1 : (int)number));
}

static PyObject *error_str(PyObject *self) {
    PyObject *words = arg(self, 0);
    if (words == NULL || PyUnicode_Check(words)) {
        return words;
    }
    PyObject *text = PyObject_Str(words);
    Py_DECREF(words);
    return text;
}

/* CPython's slot tables hold functions as void pointers, and PyType_GetSlot hands them back as
   one: a conversion that POSIX makes and ISO C does not promise, which -Wpedantic reports. */
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wpedantic"

/* A heap type's instances visit it and give back their reference to it; the rest is Exception's. */
static int error_traverse(PyObject *self, visitproc visit, void *arg) {
    Py_VISIT(Py_TYPE(self));
    traverseproc base = (traverseproc)PyType_GetSlot((PyTypeObject *)PyExc_Exception, Py_tp_traverse);
    return base(self, visit, arg);
}

static void error_dealloc(PyObject *self) {
    PyTypeObject *type = Py_TYPE(self);
    destructor base = (destructor)PyType_GetSlot((PyTypeObject *)PyExc_Exception, Py_tp_dealloc);
    base(self);
    Py_DECREF(type);
}

static PyGetSetDef error_getset[] = {
    {"words", error_words, NULL, "The library's words for the ending: str(e).", NULL},
    {"kind", error_kind, NULL, "The ending's kind, its number in the C interface.", NULL},
    {"kind_name", error_kind_name, NULL, "The kind's name, as evaluator_kind_name gives it.", NULL},
    {"offset", error_offset, NULL,
     "Where the token that the error is about starts: in characters of a str, in bytes of a bytes-like text.",
     NULL},
    {NULL, NULL, NULL, NULL, NULL},
};

static PyType_Slot error_slots[] = {
    {Py_tp_doc, (void *)"An expression's ending that is not a value: the base of one class per kind.\n\n"
                        "Its attributes: kind, kind_name, offset and words (also str(e))."},
    {Py_tp_str, (void *)error_str},
    {Py_tp_getset, error_getset},
    {Py_tp_traverse, (void *)error_traverse},
    {Py_tp_dealloc, (void *)error_dealloc},
    {0, NULL},
};

#pragma GCC diagnostic pop

static PyType_Spec error_type = {
    "evaluator.EvaluationError",
    0,
    0,
    Py_TPFLAGS_DEFAULT | Py_TPFLAGS_BASETYPE | Py_TPFLAGS_HAVE_GC,
    error_slots,
};

/* The built-in exception that a Python user catches for a kind, beside EvaluationError. */
static PyObject *builtin_base(int kind) {
    switch (kind) {
    case EVALUATOR_DIVISION_BY_ZERO:
        return PyExc_ZeroDivisionError;
    case EVALUATOR_OVERFLOW:
    case EVALUATOR_OPERAND_OUT_OF_RANGE:
        return PyExc_OverflowError;
    case EVALUATOR_OUT_OF_MEMORY:
        return PyExc_MemoryError;
    default:
        return PyExc_ValueError;
    }
}

/* A kind's class is named as the C interface names the kind, in CamelCase: division_by_zero is
   evaluator.DivisionByZero. The names outlive every module object: Python 3.11 keeps a pointer to
   the name that a type is made from. */
enum { longest_name = 64 };
static char class_names[last_kind + 1][longest_name];

static const char *class_name(int kind) {
    char *name = class_names[kind];
    size_t n = 0;
    for (const char *c = "evaluator."; *c != '\0'; c++) {
        name[n++] = *c;
    }
    int upper = 1;
    for (const char *c = evaluator_kind_name(kind); *c != '\0' && n + 1 < longest_name; c++) {
        if (*c == '_') {
            upper = 1;
        } else {
            name[n++] = (char)(upper && *c >= 'a' && *c <= 'z' ? *c - 'a' + 'A' : *c);
            upper = 0;
        }
    }
    name[n] = '\0';
    return name;
}

static PyObject *make_kind_class(PyObject *module, PyObject *base, int kind) {
    PyObject *builtin = builtin_base(kind);
    PyObject *builtin_name = PyType_GetName((PyTypeObject *)builtin);
    if (builtin_name == NULL) {
        return NULL;
    }
    PyObject *doc = PyUnicode_FromFormat("The ending %s: an EvaluationError, also a %U.",
                                         evaluator_kind_name(kind), builtin_name);
    Py_DECREF(builtin_name);
    PyObject *bases = doc == NULL ? NULL : PyTuple_Pack(2, base, builtin);
    PyObject *type = NULL;
    if (bases != NULL) {
        /* The type keeps a copy of its doc. */
        PyType_Slot slots[] = {{Py_tp_doc, (void *)PyUnicode_AsUTF8AndSize(doc, NULL)}, {0, NULL}};
        PyType_Spec kind_type = {class_name(kind), 0, 0, Py_TPFLAGS_DEFAULT | Py_TPFLAGS_BASETYPE, slots};
        type = PyType_FromModuleAndSpec(module, &kind_type, bases);
        Py_DECREF(bases);
    }
    Py_XDECREF(doc);
    return type;
}

/* ---- Evaluating ----------------------------------------------------------------------------- */

static int rules_of(int strict) {
    return strict ? EVALUATOR_STRICT_RULES : EVALUATOR_CLASSIC_RULES;
}

/* One evaluation of a text, for a caller that holds the GIL: released during it where the text is
   long and cannot change under it. */
static void evaluate_held(const struct text *t, int rules, struct evaluator_ending *ending, char *words,
                          size_t words_size) {
    if (t->immutable && t->size >= release_gil_at) {
        Py_BEGIN_ALLOW_THREADS
        evaluator_evaluate_with(t->bytes, (size_t)t->size, rules, ending, words, words_size);
        Py_END_ALLOW_THREADS
    } else {
        evaluator_evaluate_with(t->bytes, (size_t)t->size, rules, ending, words, words_size);
    }
}

/* An offset into a text's bytes as the caller counts the text: in bytes, or in code points for a
   str, where it is the index of the character that holds the byte (a strict refusal can name a
   byte inside a character, "×" refused at its second byte). An ASCII str's bytes are its
   characters; another's are counted: the bytes before that character that begin one. */
static Py_ssize_t caller_offset(const struct text *t, size_t offset) {
    if (!t->is_str || PyUnicode_GetLength(t->object) == t->size) {
        return (Py_ssize_t)offset;
    }
    const unsigned char *bytes = (const unsigned char *)t->bytes;
    while (offset > 0 && offset < (size_t)t->size && (bytes[offset] & 0xC0) == 0x80) {
        offset--;
    }
    Py_ssize_t characters = 0;
    for (size_t i = 0; i < offset; i++) {
        characters += (bytes[i] & 0xC0) != 0x80;
    }
    return characters;
}

/* The exception of a failed ending, made and not raised, or NULL with an exception set. `words`
   holds the words where they fitted in `words_size`; else the text is evaluated again for them. */
static PyObject *ending_error(module_state *state, const struct text *t, int rules,
                              const struct evaluator_ending *ending, const char *words, size_t words_size) {
    char *long_words = NULL;
    if (ending->words_length >= words_size) {
        long_words = PyMem_Malloc(ending->words_length + 1);
        if (long_words == NULL) {
            return PyErr_NoMemory();
        }
        struct evaluator_ending again;
        evaluate_held(t, rules, &again, long_words, ending->words_length + 1);
        words = long_words;
    }
    PyObject *text = PyUnicode_DecodeUTF8(words, (Py_ssize_t)ending->words_length, "backslashreplace");
    PyMem_Free(long_words);
    PyObject *kind = PyLong_FromLong(ending->kind);
    PyObject *offset = PyLong_FromSsize_t(caller_offset(t, ending->offset));
    PyObject *error = NULL;
    if (text != NULL && kind != NULL && offset != NULL) {
        PyObject *type =
            ending->kind >= 1 && ending->kind <= last_kind ? state->kinds[ending->kind] : state->error;
        error = PyObject_CallFunctionObjArgs(type, text, kind, offset, NULL);
    }
    Py_XDECREF(text);
    Py_XDECREF(kind);
    Py_XDECREF(offset);
    return error;
}

static PyObject *raise_error(PyObject *error) {
    if (error != NULL) {
        PyErr_SetObject((PyObject *)Py_TYPE(error), error);
        Py_DECREF(error);
    }
    return NULL;
}

/* ---- evaluate() ----------------------------------------------------------------------------- */

PyDoc_STRVAR(
    evaluate_doc,
    "evaluate($module, /, text, *, strict=False)\n--\n\n"
    "Evaluate an infix integer expression and return its value, a 32-bit int.\n\n"
    "Tokens are separated by spaces alone, so '2 * ( 3 + 4 )' is 14 and '1+2' is one operand, read as 1;\n"
    "strict=True refuses a token that is not whole, such as '1+2', with MalformedToken.\n\n"
    "text is a str, read as UTF-8, or a bytes-like object; a NUL ends it.\n\n"
    "Raises a subclass of EvaluationError for an ending that is not a value, which is also the\n"
    "built-in exception for it: DivisionByZero (ZeroDivisionError), Overflow and OperandOutOfRange\n"
    "(OverflowError), OutOfMemory (MemoryError), UnknownOperator, BracketOutOfRange, MissingOperand\n"
    "and MalformedToken (ValueError). Each has kind, kind_name, words (str(e)) and offset, in\n"
    "characters of a str and bytes of a bytes-like text: text[e.offset:] starts at the token that\n"
    "the error is about. TypeError for a text of another type; UnicodeEncodeError for a str with a\n"
    "lone surrogate.");

static PyObject *evaluate(PyObject *module, PyObject *const *args, Py_ssize_t nargs, PyObject *kwnames) {
    static const char *const names[] = {"text", "strict"};
    PyObject *object = NULL;
    int strict = 0;
    if (read_arguments("evaluate", args, nargs, kwnames, names, 1, &object, &strict) < 0) {
        return NULL;
    }
    struct text t;
    Py_buffer view;
    if (take_text(object, &t, &view, "evaluate()") < 0) {
        return NULL;
    }
    const int rules = rules_of(strict);
    struct evaluator_ending ending;
    char words[inline_words];
    evaluate_held(&t, rules, &ending, words, sizeof words);
    PyObject *result =
        ending.kind == EVALUATOR_VALUE
            ? PyLong_FromLong(ending.value)
            : raise_error(ending_error(state_of(module), &t, rules, &ending, words, sizeof words));
    give_text_back(&t);
    return result;
}

/* ---- evaluate_many() ------------------------------------------------------------------------
   The texts are taken from the iterable a chunk at a time. With the GIL held: each item's bytes
   are taken and the item kept. Then, with the GIL released where the chunk is long enough, every
   text that cannot change is evaluated. Then, with the GIL again, the others are, each item's
   value or exception goes into the list, the items are let go, and a pending signal
   (KeyboardInterrupt) ends the call. A chunk ends after chunk_items texts or chunk_bytes of them:
   large enough that threads which evaluate batches at once seldom wait for the GIL to pass
   between them, small enough that a signal is seen within a millisecond or two. Its failures'
   words go one after another into its arena, which holds words of up to inline_words bytes for
   each of its texts. */

enum { chunk_items = 8192, chunk_bytes = 1 << 20, arena_bytes = chunk_items * inline_words };

struct item {
    struct text text;
    PyObject *failure; /* the exception in the item's place where it is no text; else NULL */
    int evaluated;
    struct evaluator_ending ending;
    char *words; /* its words, in the arena, where they fit */
    size_t words_size;
};

struct chunk {
    struct item *items;
    Py_buffer *views; /* the buffers of the items that are bytes-like, by the items' places */
    Py_ssize_t slots;
    Py_ssize_t count;
    Py_ssize_t immutable; /* the bytes of its texts that cannot change */
    char arena[arena_bytes];
};

/* Takes the next texts of `iterator` into the chunk; 0, or -1 with an exception set, when the
   iterator itself fails. */
static int fill_chunk(PyObject *iterator, struct chunk *c) {
    Py_ssize_t bytes = 0;
    c->immutable = 0;
    for (c->count = 0; c->count < c->slots && bytes < chunk_bytes;) {
        PyObject *object = PyIter_Next(iterator);
        if (object == NULL) {
            return PyErr_Occurred() ? -1 : 0;
        }
        struct item *item = &c->items[c->count++];
        item->failure = NULL;
        item->evaluated = 0;
        /* The item stays referenced until its ending is made: its bytes are its own. */
        if (take_text(object, &item->text, &c->views[c->count - 1], "evaluate_many()") == 0) {
            bytes += item->text.size;
            c->immutable += item->text.immutable ? item->text.size : 0;
            continue;
        }
        PyObject *type = NULL;
        PyObject *traceback = NULL;
        PyErr_Fetch(&type, &item->failure, &traceback);
        PyErr_NormalizeException(&type, &item->failure, &traceback);
        Py_XDECREF(type);
        Py_XDECREF(traceback);
        if (item->failure == NULL) {
            Py_DECREF(object);
            c->count--;
            return -1;
        }
    }
    return 0;
}

static void evaluate_immutable(struct chunk *c, int rules) {
    size_t used = 0;
    for (Py_ssize_t i = 0; i < c->count; i++) {
        struct item *item = &c->items[i];
        if (item->failure == NULL && item->text.immutable) {
            item->words = c->arena + used;
            item->words_size = arena_bytes - used;
            evaluator_evaluate_with(item->text.bytes, (size_t)item->text.size, rules, &item->ending,
                                    item->words, item->words_size);
            item->evaluated = 1;
            if (item->ending.kind != EVALUATOR_VALUE && item->ending.words_length < item->words_size) {
                used += item->ending.words_length + 1;
            }
        }
    }
}

static void evaluate_chunk(struct chunk *c, int rules) {
    if (c->immutable < release_gil_at) {
        evaluate_immutable(c, rules);
        return;
    }
    Py_BEGIN_ALLOW_THREADS
    evaluate_immutable(c, rules);
    Py_END_ALLOW_THREADS
}

/* The item's value or exception, a new reference; `*failed` says which. NULL where neither can be
   made, an exception set. */
static PyObject *item_result(module_state *state, struct item *item, int rules, int *failed) {
    *failed = 1;
    if (item->failure != NULL) {
        PyObject *failure = item->failure;
        item->failure = NULL;
        return failure;
    }
    char words[inline_words];
    if (!item->evaluated) {
        item->words = words;
        item->words_size = sizeof words;
        evaluate_held(&item->text, rules, &item->ending, item->words, item->words_size);
    }
    if (item->ending.kind == EVALUATOR_VALUE) {
        *failed = 0;
        return PyLong_FromLong(item->ending.value);
    }
    return ending_error(state, &item->text, rules, &item->ending, item->words, item->words_size);
}

static void release_items(struct chunk *c, Py_ssize_t from) {
    for (Py_ssize_t i = from; i < c->count; i++) {
        give_text_back(&c->items[i].text);
        Py_XDECREF(c->items[i].failure);
        Py_DECREF(c->items[i].text.object);
    }
    c->count = 0;
}

/* Raises `error`, the failure at `index` of the batch, with a note that says so. */
static void raise_at(PyObject *error, Py_ssize_t index) {
    PyObject *noted =
        PyObject_CallMethod(error, "add_note", "N", PyUnicode_FromFormat("at index %zd of the batch", index));
    if (noted == NULL) {
        Py_DECREF(error);
        return;
    }
    Py_DECREF(noted);
    raise_error(error);
}

/* The results so far: a list made as long as the batch where its length is known, and filled in
   from the start; appended to beyond that, where the iterable gave more texts than it said. */
struct results {
    PyObject *list;
    Py_ssize_t made;
    Py_ssize_t made_for; /* the list's length as made */
};

static int put_result(struct results *r, PyObject *result) {
    if (r->made < r->made_for) {
        return PyList_SetItem(r->list, r->made++, result);
    }
    const int appended = PyList_Append(r->list, result);
    Py_DECREF(result);
    r->made += appended == 0;
    return appended;
}

/* Each item's result put into `r`; 0, or -1 with an exception set (stop: the first failure).
   Every item of the chunk is let go either way. */
static int finish_chunk(module_state *state, struct chunk *c, int rules, int stop, struct results *r) {
    const Py_ssize_t first = r->made;
    for (Py_ssize_t i = 0; i < c->count; i++) {
        struct item *item = &c->items[i];
        int failed = 0;
        PyObject *result = item_result(state, item, rules, &failed);
        if (result != NULL && failed && stop) {
            raise_at(result, first + i);
            result = NULL;
        }
        give_text_back(&item->text);
        Py_DECREF(item->text.object);
        if (result == NULL || put_result(r, result) < 0) {
            release_items(c, i + 1);
            return -1;
        }
    }
    c->count = 0;
    return 0;
}

PyDoc_STRVAR(
    evaluate_many_doc,
    "evaluate_many($module, /, texts, *, strict=False, stop=False)\n--\n\n"
    "Evaluate each text of an iterable, as evaluate() does, and return a list with one item per text,\n"
    "in order: its value, or the exception that evaluate() would raise for it, not raised (a\n"
    "TypeError in the place of an item that is not a str or a bytes-like object).\n\n"
    "The texts are evaluated with the GIL released, a chunk at a time, so that other threads run and\n"
    "a KeyboardInterrupt stops a long batch soon. With stop=True the first failure is raised\n"
    "instead, with a note that names its index in the batch.");

static void free_chunk(struct chunk *c) {
    PyMem_Free(c->items);
    PyMem_Free(c->views);
    PyMem_Free(c);
}

/* A chunk, one that a call gave back or a new one; NULL, with MemoryError, where the heap has none. */
static struct chunk *take_chunk(module_state *state) {
    if (state->spare_count > 0) {
        return state->spares[--state->spare_count];
    }
    struct chunk *c = PyMem_Malloc(sizeof *c);
    if (c == NULL) {
        PyErr_NoMemory();
        return NULL;
    }
    c->slots = chunk_items;
    c->count = 0;
    c->items = PyMem_Malloc(sizeof(struct item) * (size_t)chunk_items);
    c->views = PyMem_Malloc(sizeof(Py_buffer) * (size_t)chunk_items);
    if (c->items == NULL || c->views == NULL) {
        free_chunk(c);
        PyErr_NoMemory();
        return NULL;
    }
    return c;
}

static void give_chunk_back(module_state *state, struct chunk *c) {
    if (state->spare_count < spare_chunks) {
        state->spares[state->spare_count++] = c;
    } else {
        free_chunk(c);
    }
}

/* Every text of `iterator` evaluated, a chunk at a time, into `r`; 0, or -1 with an exception set:
   the iterator's, a failure where `stop` asks for it, or a signal's. */
static int evaluate_all(module_state *state, PyObject *iterator, struct chunk *c, int rules, int stop,
                        struct results *r) {
    int status = 0;
    while (status == 0 && (status = fill_chunk(iterator, c)) == 0 && c->count > 0) {
        evaluate_chunk(c, rules);
        status = finish_chunk(state, c, rules, stop, r) < 0 || PyErr_CheckSignals() < 0 ? -1 : 0;
    }
    release_items(c, 0);
    /* Fewer texts than the iterable said, as a list that another thread shortens may give. */
    if (status == 0 && r->made < r->made_for) {
        status = PyList_SetSlice(r->list, r->made, r->made_for, NULL);
    }
    return status;
}

static PyObject *evaluate_many(PyObject *module, PyObject *const *args, Py_ssize_t nargs, PyObject *kwnames) {
    static const char *const names[] = {"texts", "strict", "stop"};
    PyObject *texts = NULL;
    int flags[2];
    if (read_arguments("evaluate_many", args, nargs, kwnames, names, 2, &texts, flags) < 0) {
        return NULL;
    }
    PyObject *iterator = PyObject_GetIter(texts);
    if (iterator == NULL) {
        return NULL;
    }
    /* A list as long as the batch, where its length is known. */
    Py_ssize_t length = PyObject_Size(texts);
    if (length < 0) {
        PyErr_Clear();
        length = 0;
    }
    module_state *state = state_of(module);
    struct results results = {PyList_New(length), 0, length};
    struct chunk *c = results.list == NULL ? NULL : take_chunk(state);
    if (c == NULL || evaluate_all(state, iterator, c, rules_of(flags[0]), flags[1], &results) < 0) {
        Py_CLEAR(results.list);
    }
    if (c != NULL) {
        give_chunk_back(state, c);
    }
    Py_DECREF(iterator);
    return results.list;
}

/* ---- The module ----------------------------------------------------------------------------- */

static PyMethodDef methods[] = {
    {"evaluate", (PyCFunction)(void (*)(void))evaluate, METH_FASTCALL | METH_KEYWORDS, evaluate_doc},
    {"evaluate_many", (PyCFunction)(void (*)(void))evaluate_many, METH_FASTCALL | METH_KEYWORDS,
     evaluate_many_doc},
    {NULL, NULL, 0, NULL},
};

static int exec_module(PyObject *module) {
    module_state *state = state_of(module);
    state->error = PyType_FromModuleAndSpec(module, &error_type, PyExc_Exception);
    if (state->error == NULL || PyModule_AddObjectRef(module, "EvaluationError", state->error) < 0) {
        return -1;
    }
    for (int kind = 1; kind <= last_kind; kind++) {
        PyObject *type = make_kind_class(module, state->error, kind);
        state->kinds[kind] = type;
        if (type == NULL || PyModule_AddObjectRef(module, strrchr(class_names[kind], '.') + 1, type) < 0) {
            return -1;
        }
    }
    return PyModule_AddStringConstant(module, "__version__", evaluator_version());
}

static int traverse_module(PyObject *module, visitproc visit, void *arg) {
    module_state *state = state_of(module);
    Py_VISIT(state->error);
    for (int kind = 1; kind <= last_kind; kind++) {
        Py_VISIT(state->kinds[kind]);
    }
    return 0;
}

static int clear_module(PyObject *module) {
    module_state *state = state_of(module);
    Py_CLEAR(state->error);
    for (int kind = 1; kind <= last_kind; kind++) {
        Py_CLEAR(state->kinds[kind]);
    }
    return 0;
}

static void free_module(void *module) {
    clear_module((PyObject *)module);
    module_state *state = state_of((PyObject *)module);
    while (state->spare_count > 0) {
        free_chunk(state->spares[--state->spare_count]);
    }
}

#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wpedantic"
static PyModuleDef_Slot module_slots[] = {
    {Py_mod_exec, (void *)exec_module},
    {0, NULL},
};
#pragma GCC diagnostic pop

static struct PyModuleDef module_def = {
    PyModuleDef_HEAD_INIT,
    "evaluator._evaluator",
    "The evaluator library's C interface: evaluate, evaluate_many and the exceptions of the endings.",
    sizeof(module_state),
    methods,
    module_slots,
    traverse_module,
    clear_module,
    free_module,
};

PyMODINIT_FUNC PyInit__evaluator(void) { // NOLINT(readability-identifier-naming): the name import looks for
    return PyModuleDef_Init(&module_def);
}
