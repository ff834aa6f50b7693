// Every AArch64 branch form, forward and backward.
	.text
	.global _start
_start:
	tbz	x0, #3, target
	tbnz	w1, #0, target
	b.eq	target
	cbz	x2, target
	cbnz	w3, target
	b	target
	bl	target
	tbnz	x4, #63, _start
	b.ne	_start
	cbz	w5, _start
	bl	_start
	b	_start
target:
	ret
