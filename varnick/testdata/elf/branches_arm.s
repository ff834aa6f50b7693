@ Every 32-bit ARM branch form, forward and backward: ARM code in .text and
@ Thumb2 code in a code section of its own.
	.syntax unified
	.arch armv7-a
	.text
	.arm
	.global _start
_start:
	b	arm_target
	bl	arm_target
	blx	thumb_target
	beq	arm_target
	blne	_start
	blx	thumb_start
	mov	r0, r0
arm_target:
	bx	lr

	.section .thumb_code, "ax", %progbits
	.thumb
	.thumb_func
thumb_start:
	beq.n	thumb_target
	b.n	thumb_target
	bne.w	thumb_target
	b.w	thumb_target
	bl	thumb_target
	blx	arm_target
	nop
	blx	_start
	bcs.n	thumb_start
	b.n	thumb_start
	bcc.w	thumb_start
	b.w	thumb_start
	bl	thumb_start
	.thumb_func
thumb_target:
	bx	lr
